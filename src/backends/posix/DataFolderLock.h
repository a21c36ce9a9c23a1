#pragma once
// An advisory lock on a data folder, held for the owner's life: a second instance of the game on
// the same folder is refused at start instead of both failing their saves over the shared
// temporary file. The lock file is `settings.lock` in the folder.
#include <filesystem>

namespace qb {

class DataFolderLock {
public:
    // Throws std::runtime_error with a message for the player when another process holds the lock.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace qb
