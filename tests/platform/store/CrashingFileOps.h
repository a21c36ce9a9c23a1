/*
 * Every file operation first takes the next number from a shared counter in step(), and reaches
 * the real PosixFileOps only while the cut has not come. After that it returns an I/O error
 * without calling through. Handles that opened and were not closed are remembered, so the
 * destructor can release them even after the cut. A run with no cut shows through steps() how many
 * operations a sequence takes, which gives the range of cut points to try.
 */
#pragma once
// Real file operations that stop at a chosen step, as a power cut would: from that step on,
// nothing reaches the disk and every call fails.
#include <set>

#include "platform/store/PosixFileOps.h"

namespace qb::test {

class CrashingFileOps : public FileOps {
public:
    static constexpr int kNever = -1;
    explicit CrashingFileOps(int crashAtStep = kNever) : crashAtStep_(crashAtStep) {}
    // Descriptors left open by the cut are released without touching any file's content.
    ~CrashingFileOps() override {
        // Goes straight to real_, because this class's own close() would count a step and be
        // refused after the cut.
        for (Handle h : open_) real_.close(h);
    }

    // Refused calls count too, since step() adds one before it compares.
    int steps() const { return steps_; }

    std::error_code readFile(const std::filesystem::path& path, std::string& out) override {
        return step() ? real_.readFile(path, out) : cut();
    }
    std::error_code openForWrite(const std::filesystem::path& path, Handle& handle) override {
        if (!step()) return cut();
        std::error_code ec = real_.openForWrite(path, handle);
        if (!ec) open_.insert(handle);
        return ec;
    }
    std::error_code write(Handle handle, std::string_view data) override {
        return step() ? real_.write(handle, data) : cut();
    }
    std::error_code sync(Handle handle) override { return step() ? real_.sync(handle) : cut(); }
    std::error_code close(Handle handle) override {
        if (!step()) return cut();
        // Forgotten before the real close whatever that returns, so the destructor cannot close
        // the handle twice. A refused close never gets here and leaves the handle for the
        // destructor.
        open_.erase(handle);
        return real_.close(handle);
    }
    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return step() ? real_.rename(from, to) : cut();
    }
    std::error_code link(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return step() ? real_.link(from, to) : cut();
    }
    std::error_code unlink(const std::filesystem::path& path) override {
        return step() ? real_.unlink(path) : cut();
    }
    std::error_code syncDirectory(const std::filesystem::path& path) override {
        return step() ? real_.syncDirectory(path) : cut();
    }

private:
    // With crashAtStep_ at 2, calls 0 and 1 go through and call 2 is the first to fail. At 0
    // nothing goes through.
    bool step() {
        int index = steps_++;
        return crashAtStep_ == kNever || index < crashAtStep_;
    }
    static std::error_code cut() { return std::make_error_code(std::errc::io_error); }

    int crashAtStep_;
    int steps_ = 0;
    PosixFileOps real_;
    std::set<Handle> open_;
};

} // namespace qb::test
