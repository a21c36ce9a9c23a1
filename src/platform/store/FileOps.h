#pragma once
// The few file operations the file store medium performs, behind an interface so tests can cut
// the power at any step of a save. Every call returns an empty error code on success.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace qb {

class FileOps {
public:
    using Handle = int;
    virtual ~FileOps() = default;

    // Whole file into `out`; errc::no_such_file_or_directory when it does not exist.
    virtual std::error_code readFile(const std::filesystem::path& path, std::string& out) = 0;
    // Creates a new file for writing; fails when the name exists (a file, a folder or a link), so
    // a write never follows a link left in the folder.
    virtual std::error_code openForWrite(const std::filesystem::path& path, Handle& handle) = 0;
    virtual std::error_code write(Handle handle, std::string_view data) = 0;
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
};

}  // namespace qb
