/*
 * Turns each file operation into POSIX calls and hands a failure back as a std::error_code built
 * from errno. Reading and appending go through openRegular, which keeps a descriptor only for a
 * regular file; a file to be written whole is created under a free name instead. The caller owns
 * the handle it gets from an open and passes it on to write, size, truncate and sync until close.
 * Nothing is remembered between calls.
 */
#include "backends/posix/PosixFileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qb {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// A category of its own keeps value 1 here from comparing equal to errno 1 (EPERM) in the generic
// category.
class FileOpsCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "file"; }
    std::string message(int) const override { return "not a regular file"; }
};

// The data folder holds the player's profile, account and records: readable by the player alone.
constexpr mode_t kOwnerOnly = 0600;

// Opens without waiting: a named pipe under the name would otherwise block the open until a
// writer comes. Only a regular file is kept open.
std::error_code openRegular(const std::filesystem::path& path, int flags, int& fd) {
    do {
        fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, kOwnerOnly);
    } while (fd < 0 && errno == EINTR);
    // With O_NOFOLLOW a link as the last part of the path fails with ELOOP, so it counts as not a
    // regular file. readFile passes no such flag and follows links; there ELOOP means links that
    // lead in a circle.
    if (fd < 0) return errno == ELOOP ? notARegularFile() : lastError();
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the file used even if
    // the name changes hands meanwhile.
    std::error_code ec = ::fstat(fd, &info) != 0 ? lastError()
                         : S_ISREG(info.st_mode) ? std::error_code{}
                                                 : notARegularFile();
    if (ec) {
        ::close(fd);
        fd = -1;
        return ec;
    }
    // O_NONBLOCK was wanted for the open alone; the caller gets a descriptor with ordinary
    // blocking behaviour.
    int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return {};
}

}  // namespace

std::error_code notARegularFile() {
    // An error_code holds a pointer to its category and compares it by address, so there must be
    // one object that outlives every code made from it.
    static const FileOpsCategory category;
    return {1, category};
}

std::error_code PosixFileOps::readFile(const std::filesystem::path& path, std::string& out) {
    int fd = -1;
    if (std::error_code ec = openRegular(path, O_RDONLY, fd)) return ec;
    // Cleared only after the open succeeded: a failed open leaves the caller's string as it was,
    // while a read error later on leaves the part read so far.
    out.clear();
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Taken before the close, which may overwrite errno.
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
    do {
        // O_EXCL fails with EEXIST on an existing name, a dangling link included, which is why
        // SafeFileWriter::writeNew removes the name first.
        handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
    } while (handle < 0 && errno == EINTR);
    return handle < 0 ? lastError() : std::error_code{};
}

std::error_code PosixFileOps::openForAppend(const std::filesystem::path& path, Handle& handle, bool& created) {
    created = false;
    // Read access too, so the last byte of an existing file can be looked at.
    std::error_code ec = openRegular(path, O_RDWR | O_APPEND | O_NOFOLLOW, handle);
    // Success leaves here too, with created still false; only a missing file goes on to the
    // creating open. O_EXCL there makes created true only when this call made the file.
    if (ec != std::errc::no_such_file_or_directory) return ec;
    do {
        handle = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) return lastError();
    created = true;
    return {};
}

std::error_code PosixFileOps::write(Handle handle, std::string_view data) {
    while (!data.empty()) {
        // A write may take fewer bytes than offered: if 6 of 10 go through, the loop comes round
        // with the remaining 4.
        ssize_t n = ::write(handle, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        // No progress at all is a full device, whatever errno says.
        if (n == 0) return std::make_error_code(std::errc::no_space_on_device);
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::error_code PosixFileOps::size(Handle handle, std::uint64_t& bytes, char& last) {
    struct stat info {};
    if (::fstat(handle, &info) != 0) return lastError();
    bytes = static_cast<std::uint64_t>(info.st_size);
    // An empty file reports a newline as its last byte, so SafeFileWriter adds no separator before
    // the first record.
    last = '\n';
    if (bytes == 0) return {};
    ssize_t n = 0;
    do {
        n = ::pread(handle, &last, 1, info.st_size - 1);
    } while (n < 0 && errno == EINTR);
    // Reading 0 bytes means the file shrank after fstat; errno is not set then, so an I/O error is
    // reported.
    return n == 1 ? std::error_code{} : n < 0 ? lastError() : std::make_error_code(std::errc::io_error);
}

std::error_code PosixFileOps::truncate(Handle handle, std::uint64_t bytes) {
    int rc = 0;
    do {
        rc = ::ftruncate(handle, static_cast<off_t>(bytes));
    } while (rc != 0 && errno == EINTR);
    return rc != 0 ? lastError() : std::error_code{};
}

std::error_code PosixFileOps::sync(Handle handle) { return ::fsync(handle) != 0 ? lastError() : std::error_code{}; }

// Not retried on EINTR: on Linux the descriptor is already released, and its number may belong to
// another file by then.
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

FileOps::Kind PosixFileOps::kind(const std::filesystem::path& path) {
    struct stat info {};
    // lstat looks at the link itself, so even a dangling one counts as other and moveAside does
    // not take its name for a free one.
    if (::lstat(path.c_str(), &info) != 0) return Kind::none;
    if (S_ISREG(info.st_mode)) return Kind::file;
    if (S_ISDIR(info.st_mode)) return Kind::folder;
    return Kind::other;
}

bool folderIsWritable(const std::filesystem::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

}  // namespace qb
