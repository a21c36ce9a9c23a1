/*
 * Turns each file operation into one or a few system calls and hands a failure back as an error
 * code built from errno, so nothing here logs or decides what a failure means. Reading and folder
 * flushing open and close their own descriptor; writing is split over openForWrite(), write(),
 * sync() and close(), with the caller holding the descriptor between them.
 */
#include "platform/store/PosixFileOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qb {
namespace {

// Must run straight after the failing call, before another call can overwrite errno. The generic
// category lets callers compare the result with std::errc values.
std::error_code lastError() { return {errno, std::generic_category()}; }

}  // namespace

std::error_code PosixFileOps::readFile(const std::filesystem::path& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lastError();
    out.clear();
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved before close(), which may change errno.
            std::error_code ec = lastError();
            ::close(fd);
            return ec;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {};
}

std::error_code PosixFileOps::openForWrite(const std::filesystem::path& path, Handle& handle) {
    handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return handle < 0 ? lastError() : std::error_code{};
}

std::error_code PosixFileOps::write(Handle handle, std::string_view data) {
    // One write may take only part of the data: if 4096 of 10000 bytes go out, the loop continues
    // with the other 5904.
    while (!data.empty()) {
        ssize_t n = ::write(handle, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::error_code PosixFileOps::sync(Handle handle) { return ::fsync(handle) != 0 ? lastError() : std::error_code{}; }

// Not retried on EINTR: Linux has already released the descriptor by then, and its number may
// belong to another file.
std::error_code PosixFileOps::close(Handle handle) { return ::close(handle) != 0 ? lastError() : std::error_code{}; }

std::error_code PosixFileOps::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) != 0 ? lastError() : std::error_code{};
}

std::error_code PosixFileOps::unlink(const std::filesystem::path& path) {
    return ::unlink(path.c_str()) != 0 ? lastError() : std::error_code{};
}

std::error_code PosixFileOps::syncDirectory(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError();
    std::error_code ec = ::fsync(fd) != 0 ? lastError() : std::error_code{};
    ::close(fd);
    return ec;
}

}  // namespace qb
