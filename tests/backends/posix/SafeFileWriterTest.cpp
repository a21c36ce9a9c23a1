// The one crash-safe writer, as the social account uses it: a cut at any step leaves the old file
// or the new one, a link left under the temporary name is never written through, and a file
// moved aside never replaces an earlier one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backends/posix/CrashingFileOps.h"
#include "backends/posix/SafeFileWriter.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

TEST(SafeFileWriter, ACutAtAnyStepOfAWholeFileWriteLeavesTheOldFileOrTheNew) {
    for (CrashingFileOps::Loss loss :
         {CrashingFileOps::Loss::Kept, CrashingFileOps::Loss::Torn, CrashingFileOps::Loss::Lost}) {
        // The loop has no upper bound: each round lets the cut fall one step later, until a write
        // gets through before its cut.
        for (int step = 0;; ++step) {
            TempFolder folder;
            const fs::path file = folder.path() / "account.json";
            ASSERT_TRUE(SafeFileWriter().writeWhole(file, "old account"));
            auto ops = std::make_unique<CrashingFileOps>(step);
            // The reference is taken before the move, so the test can still cut the power once the
            // writer owns the ops.
            CrashingFileOps& disk = *ops;
            SafeFileWriter writer(std::move(ops));
            const bool acknowledged = static_cast<bool>(writer.writeWhole(file, "new account"));
            // Read before powerLoss. A write that takes 5 steps is finished in the round where
            // step is 5, since 5 <= 5, and that round is still checked before the break.
            const bool finished = disk.steps() <= step;
            disk.powerLoss(loss);
            const std::string after = qb::test::fileBytes(file);
            // Without an acknowledgement both contents are allowed, as the cut may fall after the
            // new file is in place but before success is returned.
            if (acknowledged)
                EXPECT_EQ(after, "new account") << "cut at step " << step;
            else
                EXPECT_TRUE(after == "old account" || after == "new account")
                    << "cut at step " << step << ": " << after;
            if (finished) break;
        }
    }
}

TEST(SafeFileWriter, ALinkUnderTheTemporaryNameIsReplacedNotFollowed) {
    TempFolder folder;
    std::ofstream(folder.path() / "settings.json") << "profile";
    // The target is relative to the link's own folder, so a write through the link would overwrite
    // "profile" in settings.json.
    fs::create_symlink("settings.json", folder.path() / "account.json.new");
    SafeFileWriter writer;
    ASSERT_TRUE(writer.writeWhole(folder.path() / "account.json", "account"));
    EXPECT_EQ(qb::test::fileBytes(folder.path() / "settings.json"), "profile");
    EXPECT_EQ(qb::test::fileBytes(folder.path() / "account.json"), "account");
    // symlink_status looks at the name itself, so a leftover link is caught as well as a leftover
    // file.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() / "account.json.new")));
}

TEST(SafeFileWriter, WrittenAndAppendedFilesAreThePlayersAlone) {
    TempFolder folder;
    SafeFileWriter writer;
    ASSERT_TRUE(writer.writeWhole(folder.path() / "account.json", "account"));
    SafeFileWriter::Appender records{folder.path() / "records.jsonl"};
    ASSERT_TRUE(writer.append(records, "{}\n"));
    writer.close(records);
    // The mask keeps the nine permission bits, which must be exactly read and write for the owner
    // (0600).
    for (const char* name : {"account.json", "records.jsonl"})
        EXPECT_EQ(fs::status(folder.path() / name).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << name;
}

TEST(SafeFileWriter, MovingAsideKeepsEveryEarlierCopy) {
    TempFolder folder;
    const fs::path file = folder.path() / "a.json";
    SafeFileWriter writer;
    for (const char* text : {"one", "two", "three"}) {
        std::ofstream(file) << text;
        ASSERT_TRUE(writer.moveAside(file));
    }
    EXPECT_FALSE(fs::exists(file));
    // The first copy gets the bare suffix; numbers start at 2 with the second.
    EXPECT_EQ(qb::test::fileBytes(folder.path() / "a.json.damaged"), "one");
    EXPECT_EQ(qb::test::fileBytes(folder.path() / "a.json.damaged.2"), "two");
    EXPECT_EQ(qb::test::fileBytes(folder.path() / "a.json.damaged.3"), "three");
    EXPECT_FALSE(writer.moveAside(file));  // nothing there
}

}  // namespace
}  // namespace qb::test
