/*
 * Holds no state between calls: a handle is the plain file descriptor, so after openForWrite()
 * succeeds the caller must pass it to close() exactly once, also when a write or sync in between
 * fails.
 */
#pragma once
// File operations on the real file system through POSIX calls.
#include "platform/store/FileOps.h"

namespace qb {

class PosixFileOps : public FileOps {
public:
    std::error_code readFile(const std::filesystem::path& path, std::string& out) override;
    std::error_code openForWrite(const std::filesystem::path& path, Handle& handle) override;
    std::error_code write(Handle handle, std::string_view data) override;
    std::error_code sync(Handle handle) override;
    std::error_code close(Handle handle) override;
    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    std::error_code unlink(const std::filesystem::path& path) override;
    std::error_code syncDirectory(const std::filesystem::path& path) override;
};

}  // namespace qb
