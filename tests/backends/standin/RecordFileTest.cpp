// The services' record files: a record acknowledged is on the device (a power cut right after
// loses nothing), a write the disk cut short leaves no fragment for the next record to be glued
// to, and a link or a named pipe under the name is never written through.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "backends/posix/CrashingFileOps.h"
#include "backends/posix/PosixFileOps.h"
#include "backends/standin/RecordFile.h"
#include "backends/standin/StandinAttribution.h"
#include "platform/log/Log.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

nlohmann::json record(int n) { return {{"kind", "event"}, {"n", n}}; }
std::string line(int n) { return record(n).dump() + "\n"; }

class PowerCutAfterAppend : public ::testing::TestWithParam<CrashingFileOps::Loss> {};

TEST_P(PowerCutAfterAppend, KeepsEveryAcknowledgedRecord) {
    TempFolder folder;
    const fs::path file = folder.path() / "records.jsonl";
    Log log;
    auto ops = std::make_unique<CrashingFileOps>();
    CrashingFileOps& disk = *ops;
    {
        RecordFile records(file, log, std::move(ops));
        for (int n = 1; n <= 3; ++n) ASSERT_TRUE(records.append(record(n)));
        disk.powerLoss(GetParam());
    }
    EXPECT_EQ(qb::test::fileBytes(file), line(1) + line(2) + line(3));
}

INSTANTIATE_TEST_SUITE_P(Losses, PowerCutAfterAppend,
                         ::testing::Values(CrashingFileOps::Loss::Torn, CrashingFileOps::Loss::Lost));

// A cut at every step of the second record's append: the file holds the first record alone or
// both, and the next run's record starts on a line of its own.
TEST(RecordFile, ACutAtAnyStepOfAnAppendLeavesWholeRecords) {
    for (CrashingFileOps::Loss loss : {CrashingFileOps::Loss::Torn, CrashingFileOps::Loss::Lost}) {
        for (int step = 0;; ++step) {
            TempFolder folder;
            const fs::path file = folder.path() / "records.jsonl";
            Log log;
            { RecordFile(file, log).append(record(1)); }
            auto ops = std::make_unique<CrashingFileOps>(step);
            CrashingFileOps& disk = *ops;
            bool acknowledged = false;
            bool finished = false;
            {
                RecordFile records(file, log, std::move(ops));
                acknowledged = records.append(record(2));
                finished = disk.steps() <= step;
                disk.powerLoss(loss);
            }
            { RecordFile(file, log).append(record(3)); }
            std::vector<nlohmann::json> read = RecordFile::read(file);
            const std::string bytes = qb::test::fileBytes(file);
            if (acknowledged) {
                EXPECT_EQ(bytes, line(1) + line(2) + line(3)) << "cut at step " << step;
            } else {
                ASSERT_GE(read.size(), 2u) << "cut at step " << step << ": " << bytes;
                EXPECT_EQ(read.front(), record(1));
                EXPECT_EQ(read.back(), record(3)) << "cut at step " << step << ": " << bytes;
            }
            if (finished) break;  // the append finished before the cut
        }
    }
}

// A disk with room for `room` more bytes: a write beyond it writes what fits, then fails.
class FullDisk : public PosixFileOps {
public:
    std::size_t room = SIZE_MAX;
    std::error_code write(Handle handle, std::string_view data) override {
        if (data.size() <= room) {
            room -= room == SIZE_MAX ? 0 : data.size();
            return PosixFileOps::write(handle, data);
        }
        std::error_code ec = PosixFileOps::write(handle, data.substr(0, room));
        room = 0;
        return ec ? ec : std::make_error_code(std::errc::no_space_on_device);
    }
};

class ShortWrite : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ShortWrite, LeavesNoFragmentAndTheNextRecordIsWhole) {
    TempFolder folder;
    const fs::path file = folder.path() / "records.jsonl";
    Log log;
    auto ops = std::make_unique<FullDisk>();
    FullDisk& disk = *ops;
    RecordFile records(file, log, std::move(ops));
    ASSERT_TRUE(records.append(record(1)));
    disk.room = GetParam();
    EXPECT_FALSE(records.append(record(2)));
    EXPECT_FALSE(records.append(record(22)));
    disk.room = SIZE_MAX;  // room again
    ASSERT_TRUE(records.append(record(3)));
    EXPECT_EQ(qb::test::fileBytes(file), line(1) + line(3));
    // One line for the run of failures, not one per record.
    EXPECT_EQ(log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rooms, ShortWrite, ::testing::Values(0, 1, 7, line(2).size() - 1));

TEST(RecordFile, ALinkOrAPipeUnderItsNameIsMovedAsideNeverWrittenThrough) {
    for (bool pipe : {false, true}) {
        TempFolder folder;
        const fs::path sdk = folder.path() / "sdk";
        fs::create_directories(sdk);
        std::ofstream(folder.path() / "settings.json") << "profile";
        if (pipe)
            ASSERT_EQ(::mkfifo((sdk / "attribution-events.jsonl").c_str(), 0644), 0);
        else
            fs::create_symlink("../settings.json", sdk / "attribution-events.jsonl");
        Log log;
        {
            StandinAttribution service(sdk, log);
            service.client("K").connect();
        }
        EXPECT_EQ(qb::test::fileBytes(folder.path() / "settings.json"), "profile");
        EXPECT_EQ(fs::symlink_status(sdk / "attribution-events.jsonl.damaged").type(),
                  pipe ? fs::file_type::fifo : fs::file_type::symlink);
        EXPECT_EQ(RecordFile::read(sdk / "attribution-events.jsonl").size(), 1u);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines()[0].find("attribution-events.jsonl"), std::string::npos) << log.lines()[0];
    }
}

TEST(RecordFile, TextThatIsNotUtf8IsRecordedWithReplacementCharacters) {
    TempFolder folder;
    Log log;
    StandinAttribution service(folder.path(), log);
    EXPECT_NO_THROW(service.client("K").sendEvent("caf\xe9", "\xff"));
    auto read = RecordFile::read(folder.path() / "attribution-events.jsonl");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]["name"], "caf\xef\xbf\xbd");
    EXPECT_EQ(read[0]["value"], "\xef\xbf\xbd");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("not valid UTF-8"), std::string::npos) << log.lines()[0];
}

}  // namespace
}  // namespace qb::test
