#pragma once
// The one way the game writes a file that must outlive a crash or a power cut: the settings,
// the services' account and schedule files and their record files all go through it. A whole
// file is written under a temporary name, flushed, renamed over the old one and the folder
// flushed; a record is appended whole or not at all and flushed before the call returns. No
// write ever follows a link left under a name. Every step goes through FileOps, so tests can cut
// the power or fill the disk at any one of them.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "backends/posix/FileOps.h"

namespace qb {

class SafeFileWriter {
public:
    // The step that failed ("create", "write", "flush", ...) and why; empty on success.
    struct Result {
        const char* what = "";
        std::error_code ec;
        explicit operator bool() const { return !ec; }
        // "cannot <what> <path> (<reason>)" for a log line.
        std::string describe(const std::filesystem::path& path) const;
    };
    // A record file open for appending.
    struct Appender {
        std::filesystem::path path;
        FileOps::Handle handle = -1;
        std::uint64_t size = 0;
        // The file ends inside a record torn by a crash: the next record starts on a fresh line.
        bool needsNewline = false;
    };

    // Real POSIX file operations unless told otherwise.
    explicit SafeFileWriter(std::unique_ptr<FileOps> ops = nullptr);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    FileOps& ops() { return *ops_; }

    // The whole file; errc::no_such_file_or_directory when absent, notARegularFile() for a named
    // pipe, a folder or a device (read without waiting on it).
    std::error_code read(const std::filesystem::path& path, std::string& out);
    // Removes the name (a leftover file, a read-only file, a dangling link); absent is no error.
    // A folder cannot be removed.
    std::error_code remove(const std::filesystem::path& path);
    // Creates the file anew with the bytes, flushed to the device before it is closed; whatever
    // was under the name goes first. On failure nothing is left under the name.
    Result writeNew(const std::filesystem::path& path, std::string_view bytes);
    // Renames `from` over `to`, then flushes the folder so the rename itself is durable.
    Result replace(const std::filesystem::path& from, const std::filesystem::path& to);
    // A whole-file replace: writeNew(file + tempSuffix), then replace. A crash at any step leaves
    // the old file or the new one; a leftover under the temporary name is only ever removed.
    Result writeWhole(const std::filesystem::path& file, std::string_view bytes, std::string_view tempSuffix = ".new");
    // Moves a file its reader cannot use out of the way, to `<name>.damaged` (or `.damaged.2`,
    // `.damaged.3`, ...), never over another file and never deleting it. The new name, or nothing
    // when it could not be moved.
    std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path);

    // Opens a record file for appending, creating it (and flushing the folder) when absent.
    // Anything but a regular file under the name (a link, a named pipe) fails with
    // notARegularFile(), untouched.
    Result open(Appender& file);
    // Appends one record (ending with a newline), whole or not at all: a write that fails part
    // way (a full disk) is cut back, so no fragment is left for the next record to be glued to.
    // The record is on the device when this returns success.
    Result append(Appender& file, std::string_view record);
    void close(Appender& file);

private:
    std::unique_ptr<FileOps> ops_;
};

}  // namespace qb
