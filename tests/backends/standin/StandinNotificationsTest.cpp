// The reminder stand-in: a schedule by id that outlives the run, kept crash-safe in the data folder.
#include <gtest/gtest.h>

#include <fstream>

#include "backends/posix/CrashingFileOps.h"
#include "backends/posix/FileStoreMedium.h"
#include "backends/standin/StandinNotifications.h"
#include "main/GameHost.h"
#include "platform/log/Log.h"
#include "platform/store/MemoryStoreMedium.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"

using qb::StandinNotifications;
using qb::test::ManualClock;

namespace {

// Drives the reminder schedule through send, cancel, pending and flush, over a medium in memory or
// over files in a temporary folder. The tests of persistence let one instance go out of scope and
// build a second over the same folder, so what the second lists can only have come from disk. Time
// comes from a ManualClock, which makes each due time an exact sum of the clock and the delay. The
// crash test sends its writes through CrashingFileOps and repeats them with the cut one step later
// each round.
StandinNotifications::Notification note(int id, int64_t delay, std::string message) {
    StandinNotifications::Notification n;
    n.id = id;
    n.delaySeconds = delay;
    n.title = "Quillbrook";
    n.message = std::move(message);
    n.colour = {255, 68, 68, 255};
    n.bigIcon = "app_icon";
    n.executeMode = qb::LocalNotifications::ExecuteMode::exactAndAllowWhileIdle;
    return n;
}

TEST(ReminderStandIn, KeepsOneNotificationPerIdSoonestFirst) {
    qb::Log log;
    ManualClock clock(1000);
    StandinNotifications s(std::make_unique<qb::MemoryStoreMedium>(), clock, log);
    s.send(note(1, 300, "b"));
    s.send(note(2, 100, "a"));
    // The second send under id 1 replaces the first and moves it: 1000 + 50 = 1050 is now ahead of
    // id 2 at 1000 + 100 = 1100.
    s.send(note(1, 50, "b again"));
    // Cancelling an id that was not sent must leave the other entries alone.
    s.cancel(7);
    auto pending = s.pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].notification.message, "b again");
    EXPECT_EQ(pending[0].due, 1050);
    EXPECT_EQ(pending[1].notification.id, 2);
    s.cancel(2);
    EXPECT_EQ(s.pending().size(), 1u);
    // Once due it has been shown: no longer pending.
    clock.set(1050);
    // The clock stands exactly on id 1's due second, which fixes the boundary: due equal to now
    // already counts as shown. Id 2 was cancelled above, so nothing else is left.
    EXPECT_TRUE(s.pending().empty());
}

TEST(ReminderStandIn, TheScheduleOutlivesTheRunWithEveryField) {
    qb::test::TempFolder data;
    qb::Log log;
    ManualClock clock(5000);
    {
        StandinNotifications s(quillbrook::GameHost::openServiceMedium(data.path(), "notifications.json", log), clock,
                               log);
        // The quotes and the line break need escaping in JSON, and the next message holds a
        // two-byte UTF-8 character; both must come back byte for byte.
        s.send(note(0, 10800, "You have \"$150\" waiting\nfor you!"));
        s.send(note(1, 21600, "caf\xc3\xa9"));
        s.onApplicationPause(true);  // written here, at the end of the pause step
    }
    EXPECT_TRUE(std::filesystem::exists(data.path() / "sdk" / "notifications.json"));
    StandinNotifications again(quillbrook::GameHost::openServiceMedium(data.path(), "notifications.json", log), clock,
                               log);
    // The clock has not moved, so both are still pending, the one due at 15800 ahead of the one
    // due at 26600.
    auto pending = again.pending();
    ASSERT_EQ(pending.size(), 2u);
    const auto& n = pending[0].notification;
    EXPECT_EQ(pending[0].due, 5000 + 10800);
    EXPECT_EQ(n.title, "Quillbrook");
    EXPECT_EQ(n.message, "You have \"$150\" waiting\nfor you!");
    EXPECT_EQ(n.colour.g, 68);
    EXPECT_EQ(n.bigIcon, "app_icon");
    EXPECT_EQ(n.executeMode, qb::LocalNotifications::ExecuteMode::exactAndAllowWhileIdle);
    EXPECT_EQ(pending[1].notification.message, "caf\xc3\xa9");
}

TEST(ReminderStandIn, ContentItCannotReadStartsEmptyWithOneLogLine) {
    std::vector<StandinNotifications::Pending> out;
    // One entry with a wrongly typed id refuses the whole text. So do a top level that is not an
    // object and a version other than 1.
    EXPECT_FALSE(StandinNotifications::parse("{\"version\":1,\"pending\":[{\"id\":\"x\"}]}", out));
    EXPECT_FALSE(StandinNotifications::parse("[]", out));
    EXPECT_FALSE(StandinNotifications::parse("{\"version\":2,\"pending\":[]}", out));
    // The due time of 42 does not follow from the delay of 1, so the round trip shows that the
    // stored due time is read back and not worked out again.
    std::vector<StandinNotifications::Pending> one{{note(3, 1, "m"), 42}};
    std::vector<StandinNotifications::Pending> back;
    ASSERT_TRUE(StandinNotifications::parse(StandinNotifications::serialize(one), back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].due, 42);

    qb::Log log;
    ManualClock clock(0);
    StandinNotifications s(std::make_unique<qb::MemoryStoreMedium>("not json"), clock, log);
    EXPECT_TRUE(s.pending().empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

// A damaged schedule falls back to its previous good copy, not to an empty schedule or a crash,
// and says so naming the schedule's own files.
TEST(ReminderStandIn, ADamagedScheduleFallsBackToThePreviousGoodCopyNamingItsFiles) {
    qb::test::TempFolder data;
    qb::Log log;
    ManualClock clock(0);
    {
        StandinNotifications s(quillbrook::GameHost::openServiceMedium(data.path(), "notifications.json", log), clock,
                               log);
        s.send(note(0, 100, "first"));
        // Two flushes are needed: the second replaces a file that already exists, and that leaves
        // the previous copy to fall back on.
        s.flush();
        s.send(note(1, 100, "second"));
        s.flush();
    }
    // The text stops inside a string value, as a torn write would, so it does not parse as JSON.
    std::ofstream(data.path() / "sdk" / "notifications.json", std::ios::trunc) << "{\"crc32\":\"00";
    qb::Log fresh;
    StandinNotifications again(quillbrook::GameHost::openServiceMedium(data.path(), "notifications.json", fresh), clock,
                               fresh);
    EXPECT_FALSE(again.pending().empty());
    ASSERT_EQ(fresh.lines().size(), 1u);
    const std::string& line = fresh.lines()[0];
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // of the line.
    EXPECT_EQ(line.rfind("notifications: notifications.json is damaged", 0), 0u) << line;
    EXPECT_NE(line.find("using notifications.json.bak"), std::string::npos) << line;
    // The profile is kept in settings.json, so that word here would mean the line names the wrong
    // file.
    EXPECT_EQ(line.find("settings"), std::string::npos) << line;
    // The damaged file is kept, not overwritten by the next save.
    EXPECT_TRUE(std::filesystem::exists(data.path() / "sdk" / "notifications.json.damaged"));
}

// The listing runs beside a game that may be in the middle of a save: it reads, and touches
// nothing, not even the game's temporary file.
TEST(ReminderStandIn, AReadOnlyScheduleLeavesEveryFileAsItFoundIt) {
    qb::test::TempFolder data;
    qb::Log log;
    ManualClock clock(0);
    {
        StandinNotifications s(quillbrook::GameHost::openServiceMedium(data.path(), "notifications.json", log), clock,
                               log);
        s.send(note(0, 100, "kept"));
        s.flush();
    }
    const auto sdk = data.path() / "sdk";
    std::ofstream(sdk / "notifications.json.tmp") << "a save under way";
    // Built by hand rather than through openServiceMedium, so that it can be made read-only before
    // the schedule gets hold of it and reads.
    auto medium = std::make_unique<qb::FileStoreMedium>(sdk, nullptr, "notifications.json");
    medium->setReadOnly(true);
    {
        StandinNotifications listing(std::move(medium), clock, log);
        ASSERT_EQ(listing.pending().size(), 1u);
        // The new reminder must not reach the disk, not even when the listing is destroyed at the
        // end of this block; the count of one at the end checks that.
        listing.send(note(1, 100, "never written"));
    }
    EXPECT_TRUE(std::filesystem::exists(sdk / "notifications.json.tmp"));
    StandinNotifications again(quillbrook::GameHost::openServiceMedium(data.path(), "notifications.json", log), clock,
                               log);
    EXPECT_EQ(again.pending().size(), 1u);
}

// A power cut at any step of a pause's write: the next start finds the schedule before the pause
// or after it, never nothing, and one written before the cut is never lost.
TEST(ReminderStandIn, ACutAtAnyStepOfTheScheduleWriteLeavesTheOldScheduleOrTheNew) {
    using qb::test::CrashingFileOps;
    for (CrashingFileOps::Loss loss : {CrashingFileOps::Loss::Torn, CrashingFileOps::Loss::Lost}) {
        // The loop has no upper bound because the number of steps in a write is not known here. It
        // cuts one step later each round until a write gets through whole.
        for (int step = 0;; ++step) {
            qb::test::TempFolder data;
            const auto sdk = data.path() / "sdk";
            qb::Log log;
            ManualClock clock(0);
            {
                StandinNotifications s(quillbrook::GameHost::openServiceMedium(data.path(), "notifications.json", log),
                                       clock, log);
                s.send(note(0, 100, "old"));
                // The old schedule has to be on disk before the failing file operations take over,
                // or there would be nothing to fall back to.
                ASSERT_TRUE(s.flush());
            }
            auto ops = std::make_unique<CrashingFileOps>(step);
            // Taken before `ops` is moved into the medium. The medium then owns the object, so
            // this reference is good only inside the block below.
            CrashingFileOps& disk = *ops;
            bool finished = false, written = false;
            {
                auto medium = std::make_unique<qb::FileStoreMedium>(sdk, std::move(ops), "notifications.json");
                medium->setMoveDamagedAside(true);
                StandinNotifications s(std::move(medium), clock, log);
                s.send(note(0, 100, "new"));
                written = s.flush();
                // The write is complete when it used no more steps than were allowed: one of six
                // steps ends the sweep at step 6, since 6 <= 6.
                finished = disk.steps() <= step;
                // The power goes while the schedule still exists, so nothing its destructor does
                // can complete the write first.
                disk.powerLoss(loss);
            }
            qb::Log fresh;
            StandinNotifications again(
                quillbrook::GameHost::openServiceMedium(data.path(), "notifications.json", fresh), clock, fresh);
            auto pending = again.pending();
            ASSERT_EQ(pending.size(), 1u) << "cut at step " << step;
            const std::string& message = pending[0].notification.message;
            // A flush that reported success has promised the new schedule. After a failed one
            // either is right, as the cut may come once the new file is in place but before
            // success is reported.
            if (written)
                EXPECT_EQ(message, "new") << "cut at step " << step;
            else
                EXPECT_TRUE(message == "old" || message == "new") << "cut at step " << step;
            // Left until after the checks, so that the uncut run is checked as well.
            if (finished) break;
        }
    }
}

TEST(ReminderStandIn, HoldsAtMostItsBoundOfReminders) {
    qb::Log log;
    ManualClock clock(0);
    StandinNotifications s(std::make_unique<qb::MemoryStoreMedium>(), clock, log);
    // The ids differ, so none replaces another, and the earliest is due at 100 with the clock at
    // 0, so none has lapsed. Only the bound can keep five of them out, and the five together cost
    // one log line.
    for (int id = 0; id < qb::LocalNotifications::maxPending + 5; ++id) s.send(note(id, 100 + id, "m"));
    EXPECT_EQ(s.pending().size(), static_cast<std::size_t>(qb::LocalNotifications::maxPending));
    EXPECT_EQ(log.lines().size(), 1u);
    // A schedule on disk with more than the bound is not one the game wrote.
    std::vector<StandinNotifications::Pending> many(qb::LocalNotifications::maxPending + 1, {note(0, 1, "m"), 5});
    std::vector<StandinNotifications::Pending> back;
    // One entry over the bound refuses the whole text; the list is not cut down to fit.
    EXPECT_FALSE(StandinNotifications::parse(StandinNotifications::serialize(many), back));
}

}  // namespace
