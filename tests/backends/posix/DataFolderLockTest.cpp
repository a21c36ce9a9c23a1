/*
 * Holds a lock on one folder while trying a second lock there and one elsewhere, then locks the
 * folder again once the first is destroyed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "backends/posix/DataFolderLock.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

TEST(DataFolderLock, ASecondInstanceIsRefusedWithAClearMessageUntilTheFirstEnds) {
    test::TempFolder folder;
    {
        DataFolderLock first(folder.path());
        try {
            DataFolderLock second(folder.path());
            FAIL() << "a second lock on the same folder was granted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("in use by another copy of the game"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(folder.path().string()), std::string::npos) << e.what();
        }
        // The lock belongs to a folder, not to the process: another folder must lock while the
        // first is held.
        test::TempFolder other;
        EXPECT_NO_THROW(DataFolderLock elsewhere(other.path()));
    }
    EXPECT_NO_THROW(DataFolderLock again(folder.path()));
}

}  // namespace
}  // namespace qb
