#pragma once
// The few file operations the crash-safe writer performs, behind an interface so tests can cut
// the power at any step of a save or make the disk run full. Every call returns an empty error
// code on success.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace qb {

class FileOps {
public:
    using Handle = int;
    // What is under a name, without following a link.
    enum class Kind { none, file, folder, other };

    virtual ~FileOps() = default;

    // Whole file into `out`; errc::no_such_file_or_directory when it does not exist, and
    // notARegularFile() for a folder, a named pipe or a device (never waited on).
    virtual std::error_code readFile(const std::filesystem::path& path, std::string& out) = 0;
    // Creates a new file for writing; fails when the name exists (a file, a folder or a link), so
    // a write never follows a link left in the folder.
    virtual std::error_code openForWrite(const std::filesystem::path& path, Handle& handle) = 0;
    // Opens a regular file for appending, creating it when absent (`created` says so); a link
    // under the name is refused, never followed, and so is anything but a regular file.
    virtual std::error_code openForAppend(const std::filesystem::path& path, Handle& handle, bool& created) = 0;
    // Writes every byte (retrying interrupted and partial writes); on failure some of them may
    // have reached the file.
    virtual std::error_code write(Handle handle, std::string_view data) = 0;
    // The file's size, and its last byte when it has one.
    virtual std::error_code size(Handle handle, std::uint64_t& bytes, char& last) = 0;
    // Cuts the file back to `bytes`.
    virtual std::error_code truncate(Handle handle, std::uint64_t bytes) = 0;
    // Flushes the file's data to the device.
    virtual std::error_code sync(Handle handle) = 0;
    virtual std::error_code close(Handle handle) = 0;
    // Atomically replaces `to` by `from`.
    virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Removes the name (a link itself, not its target); errc::no_such_file_or_directory when it
    // does not exist. A folder is not removed.
    virtual std::error_code unlink(const std::filesystem::path& path) = 0;
    // Flushes the folder's entries (creations, renames) to the device.
    virtual std::error_code syncDirectory(const std::filesystem::path& path) = 0;
    // What is under the name; a link counts as `other`, whatever it points to.
    virtual Kind kind(const std::filesystem::path& path) = 0;
};

// The error of a read or an append that found a folder, a named pipe, a device or a link where a
// regular file belongs.
std::error_code notARegularFile();

}  // namespace qb
