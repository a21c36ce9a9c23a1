/*
 * Takes an exclusive lock on a file in the folder without waiting, and holds it through the open
 * descriptor. The constructor ends either with the lock held or with an exception.
 */
#include "backends/posix/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qb {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / "settings.lock";
    // Without O_CLOEXEC a program started from here could inherit the descriptor and keep the lock
    // after the game ends.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close() may change errno.
        int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK)
            throw DataFolderInUse("the data folder " + folder.string() +
                                  " is in use by another copy of the game; close it first or choose another "
                                  "folder with --data-dir");
        throw std::runtime_error("cannot lock " + file.string() + ": " + std::strerror(error));
    }
}

DataFolderLock::~DataFolderLock() {
    // Closing releases the lock; the file itself stays.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace qb
