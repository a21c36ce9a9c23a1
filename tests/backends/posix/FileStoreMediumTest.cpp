/*
 * Puts the settings file through saves, power cuts, damage and odd leftovers in temporary folders,
 * and checks what a load then gives. Content is written through a medium, or as raw bytes when a
 * test needs a broken file, and is read back by a new medium that knows only the disk. The crash
 * tests save through file operations that fail from a chosen step on, apply the power loss, and
 * load with the real ones. The rule behind it all is that settings.json holds the latest good
 * content and settings.json.bak the good content before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "backends/posix/CrashingFileOps.h"
#include "backends/posix/FileStoreMedium.h"
#include "backends/posix/PosixFileOps.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

// Writes the bytes as they are, without the wrapping that encode adds. The stream is a temporary,
// so the file is closed by the end of the statement and can be read at once.
void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Building a new medium for the load acts as a restart: nothing remembered from an earlier save
// can influence the result.
std::optional<std::string> loadFresh(const fs::path& folder, Log& log) { return FileStoreMedium(folder).load(log); }

// ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper, not the
// calling test. The first log line, if there is one, becomes the failure message.
void saveOrFail(const fs::path& folder, const std::string& content) {
    Log log;
    ASSERT_TRUE(FileStoreMedium(folder).save(content, log)) << (log.lines().empty() ? "" : log.lines()[0]);
}

TEST(FileStoreMedium, SettingsSurviveARestart) {
    test::TempFolder folder;
    Log log;
    {
        SettingsStore store(std::make_unique<FileStoreMedium>(folder.path()), log);
        store.setInt("coins", 1200);
        // The quotes in the key and the newline and backslash in the value need escaping in JSON,
        // so they must come back unchanged from the reload.
        store.setString("player \"one\"", "Pip\nthe\\second");
        ASSERT_TRUE(store.save());
        store.setInt("coins", 1300);
        ASSERT_TRUE(store.save());
    }
    SettingsStore reloaded(std::make_unique<FileStoreMedium>(folder.path()), log);
    // 1300 shows that the main file was read; the second save had turned the content with 1200
    // into the backup.
    EXPECT_EQ(reloaded.getInt("coins", 0), 1300);
    EXPECT_EQ(reloaded.getString("player \"one\"", ""), "Pip\nthe\\second");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(folder.path() / "settings.json.tmp"));
}

TEST(FileStoreMedium, SaveKeepsThePreviousContentAsTheBackup) {
    test::TempFolder folder;
    saveOrFail(folder.path(), "first");
    saveOrFail(folder.path(), "second");
    FileStoreMedium medium(folder.path());
    // The files hold the content as wrapped by encode, so their bytes must pass through decode
    // before they can equal what was saved.
    EXPECT_EQ(FileStoreMedium::decode(qb::test::fileBytes(medium.mainPath())), "second");
    EXPECT_EQ(FileStoreMedium::decode(qb::test::fileBytes(medium.backupPath())), "first");
}

// Before each save: what is on disk, and what a load gave before the save began.
struct CrashScenario {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    // No value means that a load found nothing, which is then a valid result after a cut as well.
    std::optional<std::string> old;
};

// Differs from all content the scenarios prepare, so a loaded value shows which save it came from.
const std::string kNew = "{\"new\":\"content\"}";

std::vector<CrashScenario> crashScenarios() {
    return {
        {"FirstSaveEver", [](const fs::path&) {}, std::nullopt},
        {"OverASavedFileWithBackup",
         [](const fs::path& dir) {
             // It takes two saves to get a backup: the second turns "older" into
             // settings.json.bak.
             saveOrFail(dir, "older");
             saveOrFail(dir, "old");
         },
         "old"},
        {"OverADamagedFileWithAGoodBackup",
         [](const fs::path& dir) {
             saveOrFail(dir, "old");
             saveOrFail(dir, "damaged soon");
             // The backup holds "old" at this point, so with the main file broken off, "old" and
             // not "damaged soon" is what a load gives.
             writeAll(dir / "settings.json", "{\"crc32\":\"0");
         },
         "old"},
        {"WithAStaleTemporaryFile",
         [](const fs::path& dir) {
             saveOrFail(dir, "old");
             // Encoded properly, so a load that looked under the temporary name would return
             // "stale" and fail the test.
             writeAll(dir / "settings.json.tmp", FileStoreMedium::encode("stale"));
         },
         "old"},
    };
}

const test::CrashingFileOps::Loss kLosses[] = {test::CrashingFileOps::Loss::Kept, test::CrashingFileOps::Loss::Torn,
                                               test::CrashingFileOps::Loss::Lost};

const char* lossName(test::CrashingFileOps::Loss loss) {
    switch (loss) {
        case test::CrashingFileOps::Loss::Kept:
            return "kept";
        case test::CrashingFileOps::Loss::Torn:
            return "torn";
        case test::CrashingFileOps::Loss::Lost:
            return "lost";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// Works in two passes. The first lets a save finish and counts its steps; the second repeats that
// save from a freshly prepared folder, once for each step and each kind of loss, with the power
// cut at that step. A save of N steps thus gives cuts at 0 to N - 1, and after each one a load
// must give the old or the new content and nothing in between.
TEST(FileStoreMedium, ACrashAtAnyStepOfASaveLeavesTheOldOrTheNewContent) {
    for (const CrashScenario& scenario : crashScenarios()) {
        SCOPED_TRACE(scenario.name);
        int stepCount = 0;
        {
            test::TempFolder folder;
            scenario.prepare(folder.path());
            auto ops = std::make_unique<test::CrashingFileOps>();
            // The medium takes over the operations, so this pointer must be fetched before the
            // move and used only while the medium lives. That is why the count is read inside the
            // block.
            auto* counter = ops.get();
            Log log;
            FileStoreMedium medium(folder.path(), std::move(ops));
            ASSERT_TRUE(medium.save(kNew, log));
            stepCount = counter->steps();
        }
        // A save that made hardly any calls would leave the loop below too few cuts to prove
        // anything.
        ASSERT_GT(stepCount, 4);
        for (test::CrashingFileOps::Loss loss : kLosses) {
            bool sawOld = false, sawNew = false;
            for (int crashAt = 0; crashAt < stepCount; ++crashAt) {
                SCOPED_TRACE(std::string("unflushed data ") + lossName(loss) + ", crash at step " +
                             std::to_string(crashAt));
                test::TempFolder folder;
                scenario.prepare(folder.path());
                Log log;
                {
                    auto ops = std::make_unique<test::CrashingFileOps>(crashAt);
                    auto* power = ops.get();
                    FileStoreMedium medium(folder.path(), std::move(ops));
                    // The cut falls inside the save, so save must report failure even when the new
                    // content did reach the disk, for example when only the final folder sync
                    // failed.
                    EXPECT_FALSE(medium.save(kNew, log));
                    // Must run inside the block, while the medium still keeps the operations
                    // alive.
                    power->powerLoss(loss);
                }
                std::optional<std::string> loaded = loadFresh(folder.path(), log);
                // For the first save ever the old content is no value at all, so a load that finds
                // nothing passes too.
                EXPECT_TRUE(loaded == scenario.old || loaded == kNew) << (loaded ? *loaded : "(nothing)");
                sawOld = sawOld || loaded == scenario.old;
                sawNew = sawNew || loaded == kNew;
                // The next ordinary save recovers from whatever the cut left behind.
                saveOrFail(folder.path(), "after");
                EXPECT_EQ(loadFresh(folder.path(), log), "after");
            }
            EXPECT_TRUE(sawOld);
            // Under Lost a rename is undone unless a folder sync followed it, and that sync is the
            // last call a save records. A save that failed may therefore never show the new
            // content.
            if (loss != test::CrashingFileOps::Loss::Lost) {
                EXPECT_TRUE(sawNew);
            }
        }
    }
}

// Here no step fails and the cut comes after save has returned true. The new content must survive
// even Lost, which requires both the file data and the folder's names to be flushed before save
// returns.
TEST(FileStoreMedium, AnAcknowledgedSaveSurvivesAPowerLossRightAfterIt) {
    for (const CrashScenario& scenario : crashScenarios()) {
        for (test::CrashingFileOps::Loss loss : kLosses) {
            SCOPED_TRACE(std::string(scenario.name) + ", unflushed data " + lossName(loss));
            test::TempFolder folder;
            scenario.prepare(folder.path());
            Log log;
            {
                auto ops = std::make_unique<test::CrashingFileOps>();
                auto* power = ops.get();
                FileStoreMedium medium(folder.path(), std::move(ops));
                ASSERT_TRUE(medium.save(kNew, log));
                power->powerLoss(loss);
            }
            EXPECT_EQ(loadFresh(folder.path(), log), kNew);
            // The previous good content is the backup, ready for a damaged main file.
            if (scenario.old) {
                // In the scenario with a damaged main file this still expects "old", so the save
                // must not have turned the damaged bytes into the backup.
                EXPECT_EQ(FileStoreMedium::decode(qb::test::fileBytes(folder.path() / "settings.json.bak")),
                          scenario.old);
            }
        }
    }
}

TEST(FileStoreMedium, ASaveWritesSyncsAndClosesEachFileBeforeTheRenameThenSyncsTheFolder) {
    test::TempFolder folder;
    // Gives the recorded save some previous content, so that it writes a backup for the loop below
    // to find in the trace.
    saveOrFail(folder.path(), "old");
    auto ops = std::make_unique<test::CrashingFileOps>();
    auto* recorder = ops.get();
    Log log;
    FileStoreMedium medium(folder.path(), std::move(ops));
    ASSERT_TRUE(medium.save(kNew, log));
    const std::vector<std::string>& trace = recorder->trace();
    // Gives the position of the first matching call, or the trace's length when there is none. The
    // check inside is needed because that length is greater than any position, so a missing call
    // on the right of EXPECT_LT would otherwise pass.
    auto at = [&](const std::string& call) {
        auto it = std::find(trace.begin(), trace.end(), call);
        EXPECT_NE(it, trace.end()) << call;
        return it - trace.begin();
    };
    const std::string dir = "syncdir " + folder.path().filename().string();
    // Both files must be flushed before the rename: otherwise a cut could leave torn data under
    // the main name with no sound backup to fall back on.
    for (const char* file : {"settings.json.tmp", "settings.json.bak"}) {
        SCOPED_TRACE(file);
        const std::string name(file);
        EXPECT_LT(at("open " + name), at("write " + name));
        EXPECT_LT(at("write " + name), at("sync " + name));
        EXPECT_LT(at("sync " + name), at("close " + name));
        EXPECT_LT(at("close " + name), at("rename settings.json.tmp"));
    }
    EXPECT_LT(at("rename settings.json.tmp"), at(dir));
    // The search above finds the first folder sync; this makes sure that no recorded call comes
    // after the last one.
    EXPECT_EQ(trace.back(), dir);
}

// Something other than an old save left under the temporary or the backup name.
struct Leftover {
    const char* name;
    const char* file;
    std::function<void(const fs::path&)> make;
    // True when the save cannot clear the leftover away; it must then return false and leave the
    // saved content as it was.
    bool saveFails;
};

// A folder cannot be written or replaced as a file, so those saves fail. A dangling link or a
// read-only file can be removed and made anew, because on POSIX that takes write permission on the
// folder, not on the file.
const Leftover kLeftovers[] = {
    {"TemporaryIsAFolder", "settings.json.tmp", [](const fs::path& p) { fs::create_directory(p); }, true},
    {"BackupIsAFolder", "settings.json.bak", [](const fs::path& p) { fs::create_directory(p); }, true},
    {"TemporaryIsADanglingLink", "settings.json.tmp",
     [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone" / "x", p); }, false},
    {"BackupIsADanglingLink", "settings.json.bak",
     [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone" / "x", p); }, false},
    {"TemporaryIsReadOnly", "settings.json.tmp",
     [](const fs::path& p) {
         writeAll(p, "x");
         fs::permissions(p, fs::perms::owner_read);
     },
     false},
    {"BackupIsReadOnly", "settings.json.bak",
     [](const fs::path& p) {
         writeAll(p, "x");
         fs::permissions(p, fs::perms::owner_read);
     },
     false},
};

TEST(FileStoreMedium, ALeftoverUnderATemporaryOrBackupNameFailsTheSaveLoudlyOrIsReplaced) {
    for (const Leftover& leftover : kLeftovers) {
        SCOPED_TRACE(leftover.name);
        test::TempFolder folder;
        saveOrFail(folder.path(), "older");
        saveOrFail(folder.path(), "good");
        const fs::path where = folder.path() / leftover.file;
        // Frees the name for make, as the two saves have left a backup there. Removing a file that
        // does not exist is no error.
        fs::remove(where);
        leftover.make(where);
        Log log;
        const bool saved = FileStoreMedium(folder.path()).save(kNew, log);
        EXPECT_EQ(saved, !leftover.saveFails);
        if (saved) {
            EXPECT_TRUE(log.lines().empty());
            EXPECT_EQ(loadFresh(folder.path(), log), kNew);
            EXPECT_EQ(FileStoreMedium::decode(qb::test::fileBytes(folder.path() / "settings.json.bak")), "good");
        } else {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(where.string()), std::string::npos) << log.lines()[0];
            EXPECT_EQ(loadFresh(folder.path(), log), "good");
        }
        // The links point into this missing folder. Its appearance would mean that the save had
        // followed a link instead of replacing it.
        EXPECT_FALSE(fs::exists(folder.path() / "gone"));
    }
}

// Real file operations except that one file cannot be read, as with wrong permissions.
class UnreadableFileOps : public PosixFileOps {
public:
    explicit UnreadableFileOps(std::string name) : name_(std::move(name)) {}
    std::error_code readFile(const fs::path& path, std::string& out) override {
        // Compares the name without its folder, so only this one file is refused and the backup
        // beside it stays readable.
        if (path.filename() == name_) return std::make_error_code(std::errc::permission_denied);
        return PosixFileOps::readFile(path, out);
    }

private:
    std::string name_;
};

// A file that cannot be read may still be intact, unlike a damaged one. Loading may use the backup
// for now, but saving has to refuse, because a rename over the main file would destroy "newest".
TEST(FileStoreMedium, AMainFileThatCannotBeReadIsNeverReplacedByTheOlderBackup) {
    test::TempFolder folder;
    saveOrFail(folder.path(), "older");
    saveOrFail(folder.path(), "newest");
    Log log;
    {
        FileStoreMedium medium(folder.path(), std::make_unique<UnreadableFileOps>("settings.json"));
        EXPECT_EQ(medium.load(log), "older");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("cannot read settings.json"), std::string::npos) << log.lines()[0];
        EXPECT_FALSE(medium.save("older, played on", log));
        // One line came from the load and one from the refused save.
        EXPECT_EQ(log.lines().size(), 2u);
    }
    // With ordinary file operations the main file can be read again and still gives "newest", so
    // the refused save changed nothing.
    EXPECT_EQ(loadFresh(folder.path(), log), "newest");
    EXPECT_EQ(FileStoreMedium::decode(qb::test::fileBytes(folder.path() / "settings.json.bak")), "older");
}

TEST(FileStoreMedium, IntactContentTheStoreCannotReadCountsAsDamagedAndKeepsTheBackup) {
    test::TempFolder folder;
    Log log;
    {
        SettingsStore store(std::make_unique<FileStoreMedium>(folder.path()), log);
        store.setInt("coins", 5);
        // After both saves the main file holds 6 and the backup 5, so the number of coins shows
        // which of them a load used.
        ASSERT_TRUE(store.save());
        store.setInt("coins", 6);
        ASSERT_TRUE(store.save());
    }
    // A later version's file: checksum and length right, format version unknown.
    writeAll(folder.path() / "settings.json", FileStoreMedium::encode(R"({"version":99,"ints":{"coins":7}})"));
    // Run 0 refuses the file with 7 coins, falls back to the backup and reads 5. It then saves 6,
    // so runs 1 and 2 read 6 from a sound main file.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("start " + std::to_string(run));
        log.takeNew();
        SettingsStore store(std::make_unique<FileStoreMedium>(folder.path()), log);
        EXPECT_EQ(store.getInt("coins", 0), 5 + (run > 0 ? 1 : 0));
        if (run == 0) {
            const std::vector<std::string> lines = log.takeNew();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("using settings.json.bak"), std::string::npos) << lines[0];
        }
        // Start-up saves (the game saves at once) must not rotate the good backup away.
        store.setInt("coins", 6);
        ASSERT_TRUE(store.save());
        ASSERT_TRUE(store.save());
        EXPECT_EQ(qb::test::fileBytes(folder.path() / "settings.json.bak").find("\"version\":99"), std::string::npos);
    }
    EXPECT_EQ(SettingsStore(std::make_unique<FileStoreMedium>(folder.path()), log).getInt("coins", 0), 6);
}

// Ways a file gets damaged, applied to the bytes of a good one.
struct Damage {
    const char* name;
    std::function<std::string(std::string)> apply;
};

const Damage kDamages[] = {
    {"Truncated", [](std::string s) { return s.substr(0, s.size() / 2); }},
    {"LastByteLost", [](std::string s) { return s.substr(0, s.size() - 1); }},
    {"OneByteChanged",
     [](std::string s) {
         // Flipping a bit keeps the size the same, so a check of the length alone would not
         // notice.
         s[s.size() - 4] ^= 0x01;
         return s;
     }},
    {"Empty", [](std::string) { return std::string(); }},
    {"Garbage",
     [](std::string) {
         // The literal is in two parts because \x takes all hex digits that follow, and the E of
         // ELF would count as one.
         return std::string(
             "\x7f"
             "ELF garbage");
     }},
    {"PlainJson", [](std::string) { return std::string(R"({"version":1,"ints":{}})"); }},
};

TEST(FileStoreMedium, ADamagedOrMissingMainFileFallsBackToTheBackupWithOneLogLine) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        test::TempFolder folder;
        saveOrFail(folder.path(), "previous");
        saveOrFail(folder.path(), "latest");
        const fs::path main = folder.path() / "settings.json";
        // The damage is applied to the bytes of a real save, so apart from the change itself the
        // file is one that would load.
        writeAll(main, damage.apply(qb::test::fileBytes(main)));
        Log log;
        EXPECT_EQ(loadFresh(folder.path(), log), "previous");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("settings.json is damaged"), std::string::npos) << log.lines()[0];
    }
    // A missing main file beside a backup is not a first run: the backup is used, and the log says
    // missing instead of damaged.
    test::TempFolder folder;
    saveOrFail(folder.path(), "previous");
    saveOrFail(folder.path(), "latest");
    fs::remove(folder.path() / "settings.json");
    Log log;
    EXPECT_EQ(loadFresh(folder.path(), log), "previous");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("settings.json is missing"), std::string::npos) << log.lines()[0];
}

TEST(FileStoreMedium, NoSoundCopyGivesDefaultsWithOneLogLine) {
    struct Case {
        const char* name;
        bool damageMain, keepBackup;
    };
    const Case cases[] = {
        {"BothDamaged", true, true}, {"MainDamagedNoBackup", true, false}, {"MainMissingBackupDamaged", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        Log log;
        {
            SettingsStore store(std::make_unique<FileStoreMedium>(folder.path()), log);
            store.setInt("coins", 5);
            ASSERT_TRUE(store.save());
            // The second save creates the backup, so both files exist before the case damages or
            // removes them.
            ASSERT_TRUE(store.save());
        }
        const fs::path main = folder.path() / "settings.json", backup = folder.path() / "settings.json.bak";
        if (c.damageMain)
            writeAll(main, qb::test::fileBytes(main).substr(1));
        else
            fs::remove(main);
        // The added byte leaves the whole wrapped content in front of it, so this also requires
        // trailing bytes to count as damage.
        if (c.keepBackup)
            writeAll(backup, qb::test::fileBytes(backup) + "x");
        else
            fs::remove(backup);
        SettingsStore store(std::make_unique<FileStoreMedium>(folder.path()), log);
        // Asking has, not getInt, tells an absent key from one that was stored with the default
        // value.
        EXPECT_FALSE(store.has("coins"));
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

// With neither file present there is nothing to warn about, unlike a main file missing beside its
// backup.
TEST(FileStoreMedium, FirstRunLoadsNothingAndLogsNothing) {
    test::TempFolder folder;
    Log log;
    EXPECT_EQ(loadFresh(folder.path(), log), std::nullopt);
    EXPECT_TRUE(log.lines().empty());
}

TEST(FileStoreMedium, UnwritableFolderMakesSaveReturnFalseWithOneLogLine) {
    test::TempFolder folder;
    // A regular file where the folder should be: unwritable even for a privileged user.
    const fs::path notAFolder = folder.path() / "data";
    writeAll(notAFolder, "");
    Log log;
    SettingsStore store(std::make_unique<FileStoreMedium>(notAFolder), log);
    store.setInt("coins", 5);
    // Drops whatever loading from the unusable folder has logged, so the count below covers the
    // save alone.
    log.takeNew();
    EXPECT_FALSE(store.save());
    const std::vector<std::string> lines = log.takeNew();
    ASSERT_EQ(lines.size(), 1u);
    // The temporary file is the one the save fails on, and the line must give its full path.
    EXPECT_NE(lines[0].find((notAFolder / "settings.json.tmp").string()), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace qb
