#pragma once
// An advisory lock on a data folder, held for the owner's life: a second instance of the game on
// the same folder is refused at start instead of both failing their saves over the shared
// temporary file. The lock file is `settings.lock` in the folder.
#include <filesystem>
#include <stdexcept>

namespace qb {

// Another copy of the game holds the folder (the one refusal a player can act on).
class DataFolderInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataFolderLock {
public:
    // Throws DataFolderInUse with a message for the player when another process holds the lock,
    // std::runtime_error when the lock file cannot be opened or locked.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace qb
