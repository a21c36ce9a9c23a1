#pragma once
// Real file operations that stop at a chosen step, as a power cut would: from that step on,
// nothing reaches the disk and every call fails. `powerLoss` then does to the folder what the
// cut does to a real disk: data written but not flushed with sync may be lost or torn, and
// renames and creations not flushed with a folder sync may be undone.
#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backends/posix/PosixFileOps.h"

namespace qb::test {

class CrashingFileOps : public FileOps {
public:
    static constexpr int kNever = -1;
    // What a power loss does to what was not flushed.
    enum class Loss {
        Kept,  // everything happens to reach the disk
        Torn,  // unflushed data keeps only its first half; folder changes stay
        Lost,  // unflushed data and unflushed folder changes are all gone
    };

    explicit CrashingFileOps(int crashAtStep = kNever) : crashAtStep_(crashAtStep) {}
    // Descriptors left open by the cut are released without touching any file's content.
    ~CrashingFileOps() override {
        for (const auto& [h, path] : open_) real_.close(h);
    }

    int steps() const { return steps_; }
    // The calls in order, as "verb name" with the file name only, for checks of their order.
    const std::vector<std::string>& trace() const { return trace_; }

    std::error_code readFile(const std::filesystem::path& path, std::string& out) override {
        return step() ? real_.readFile(path, out) : cut();
    }
    std::error_code openForWrite(const std::filesystem::path& path, Handle& handle) override {
        if (!step("open", path)) return cut();
        std::error_code ec = real_.openForWrite(path, handle);
        if (ec) return ec;
        open_[handle] = path;
        unflushed_[path] = 0;
        folderChanges_.push_back({path, {}, std::nullopt});
        return ec;
    }
    std::error_code openForAppend(const std::filesystem::path& path, Handle& handle, bool& created) override {
        if (!step("append-open", path)) return cut();
        std::error_code ec = real_.openForAppend(path, handle, created);
        if (ec) return ec;
        open_[handle] = path;
        if (created) folderChanges_.push_back({path, {}, std::nullopt});
        return ec;
    }
    std::error_code write(Handle handle, std::string_view data) override {
        if (!step("write", open_[handle])) return cut();
        // What the file held before the first write since its last flush is on the device.
        const std::filesystem::path& path = open_[handle];
        if (!unflushed_.count(path)) unflushed_[path] = contentOf(path).value_or("").size();
        return real_.write(handle, data);
    }
    std::error_code size(Handle handle, std::uint64_t& bytes, char& last) override {
        return step() ? real_.size(handle, bytes, last) : cut();
    }
    std::error_code truncate(Handle handle, std::uint64_t bytes) override {
        if (!step("truncate", open_[handle])) return cut();
        if (auto it = unflushed_.find(open_[handle]); it != unflushed_.end())
            it->second = std::min<std::size_t>(it->second, bytes);
        return real_.truncate(handle, bytes);
    }
    std::error_code sync(Handle handle) override {
        if (!step("sync", open_[handle])) return cut();
        std::error_code ec = real_.sync(handle);
        if (!ec) unflushed_.erase(open_[handle]);
        return ec;
    }
    std::error_code close(Handle handle) override {
        if (!step("close", open_[handle])) return cut();
        open_.erase(handle);
        return real_.close(handle);
    }
    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (!step("rename", from)) return cut();
        std::optional<std::string> previous = contentOf(to);
        std::error_code ec = real_.rename(from, to);
        if (ec) return ec;
        if (auto it = unflushed_.find(from); it != unflushed_.end()) {
            unflushed_[to] = it->second;
            unflushed_.erase(it);
        }
        folderChanges_.push_back({to, from, previous});
        return ec;
    }
    std::error_code unlink(const std::filesystem::path& path) override {
        if (!step("unlink", path)) return cut();
        std::error_code ec = real_.unlink(path);
        if (!ec) unflushed_.erase(path);
        return ec;
    }
    std::error_code syncDirectory(const std::filesystem::path& path) override {
        if (!step("syncdir", path)) return cut();
        std::error_code ec = real_.syncDirectory(path);
        if (!ec) folderChanges_.clear();
        return ec;
    }

    Kind kind(const std::filesystem::path& path) override { return step() ? real_.kind(path) : Kind::other; }

    // The power goes: applies `loss` to whatever was not flushed. Every later call fails.
    void powerLoss(Loss loss) {
        crashAtStep_ = 0;
        for (auto& [h, path] : open_) real_.close(h);
        open_.clear();
        if (loss == Loss::Kept) return;
        for (const auto& [path, flushedBytes] : unflushed_) {
            std::optional<std::string> bytes = contentOf(path);
            if (!bytes) continue;
            std::size_t keep = loss == Loss::Torn ? flushedBytes + (bytes->size() - flushedBytes) / 2 : flushedBytes;
            overwrite(path, bytes->substr(0, keep));
        }
        if (loss != Loss::Lost) return;
        for (auto it = folderChanges_.rbegin(); it != folderChanges_.rend(); ++it) {
            std::error_code ignored;
            if (it->from.empty()) {
                std::filesystem::remove(it->name, ignored);
                continue;
            }
            std::filesystem::rename(it->name, it->from, ignored);
            if (it->previous) overwrite(it->name, *it->previous);
        }
    }

private:
    // A name the folder gained since its last flush: a new file, or `from` renamed over it.
    struct FolderChange {
        std::filesystem::path name, from;
        std::optional<std::string> previous;
    };

    bool step(const char* verb = nullptr, const std::filesystem::path& path = {}) {
        int index = steps_++;
        bool alive = crashAtStep_ == kNever || index < crashAtStep_;
        if (alive && verb) trace_.push_back(std::string(verb) + " " + path.filename().string());
        return alive;
    }
    static std::error_code cut() { return std::make_error_code(std::errc::io_error); }
    static std::optional<std::string> contentOf(const std::filesystem::path& path) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void overwrite(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    int crashAtStep_;
    int steps_ = 0;
    PosixFileOps real_;
    std::map<Handle, std::filesystem::path> open_;
    // Files with data not yet flushed, with how many of their first bytes were flushed.
    std::map<std::filesystem::path, std::size_t> unflushed_;
    std::vector<FolderChange> folderChanges_;
    std::vector<std::string> trace_;
};

}  // namespace qb::test
