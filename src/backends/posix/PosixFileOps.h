#pragma once
// File operations on the real file system through POSIX calls.
#include "backends/posix/FileOps.h"

namespace qb {

class PosixFileOps : public FileOps {
public:
    std::error_code readFile(const std::filesystem::path& path, std::string& out) override;
    std::error_code openForWrite(const std::filesystem::path& path, Handle& handle) override;
    std::error_code openForAppend(const std::filesystem::path& path, Handle& handle, bool& created) override;
    std::error_code write(Handle handle, std::string_view data) override;
    std::error_code size(Handle handle, std::uint64_t& bytes, char& last) override;
    std::error_code truncate(Handle handle, std::uint64_t bytes) override;
    std::error_code sync(Handle handle) override;
    std::error_code close(Handle handle) override;
    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    std::error_code unlink(const std::filesystem::path& path) override;
    std::error_code syncDirectory(const std::filesystem::path& path) override;
    Kind kind(const std::filesystem::path& path) override;
};

// True when this process may create and remove files in the folder.
bool folderIsWritable(const std::filesystem::path& folder);

}  // namespace qb
