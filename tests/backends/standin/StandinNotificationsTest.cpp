// The reminder stand-in: a schedule by id that outlives the run, kept crash-safe in the data folder.
#include <gtest/gtest.h>

#include <fstream>

#include "backends/standin/StandinNotifications.h"
#include "main/GameHost.h"
#include "platform/log/Log.h"
#include "platform/store/MemoryStoreMedium.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"

using qb::StandinNotifications;
using qb::test::ManualClock;

namespace {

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
    s.send(note(1, 50, "b again"));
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
    EXPECT_TRUE(s.pending().empty());
}

TEST(ReminderStandIn, TheScheduleOutlivesTheRunWithEveryField) {
    qb::test::TempFolder data;
    qb::Log log;
    ManualClock clock(5000);
    {
        StandinNotifications s(quillbrook::GameHost::openServiceMedium(data.path(), "notifications.json", log), clock,
                               log);
        s.send(note(0, 10800, "You have \"$150\" waiting\nfor you!"));
        s.send(note(1, 21600, "caf\xc3\xa9"));
        s.onApplicationPause(true);  // written here, at the end of the pause step
    }
    EXPECT_TRUE(std::filesystem::exists(data.path() / "sdk" / "notifications.json"));
    StandinNotifications again(quillbrook::GameHost::openServiceMedium(data.path(), "notifications.json", log), clock,
                               log);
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

TEST(ReminderStandIn, ADamagedRecordFallsBackToThePreviousGoodCopy) {
    qb::test::TempFolder data;
    qb::Log log;
    ManualClock clock(0);
    {
        StandinNotifications s(quillbrook::GameHost::openServiceMedium(data.path(), "notifications.json", log), clock,
                               log);
        s.send(note(0, 100, "first"));
        s.flush();
        s.send(note(1, 100, "second"));
        s.flush();
    }
    std::ofstream(data.path() / "sdk" / "notifications.json", std::ios::trunc) << "{\"crc32\":\"00";
    StandinNotifications again(quillbrook::GameHost::openServiceMedium(data.path(), "notifications.json", log), clock,
                               log);
    // The previous good copy, not an empty schedule and not a crash.
    EXPECT_FALSE(again.pending().empty());
}

TEST(ReminderStandIn, ContentItCannotReadStartsEmptyWithOneLogLine) {
    std::vector<StandinNotifications::Pending> out;
    EXPECT_FALSE(StandinNotifications::parse("{\"version\":1,\"pending\":[{\"id\":\"x\"}]}", out));
    EXPECT_FALSE(StandinNotifications::parse("[]", out));
    EXPECT_FALSE(StandinNotifications::parse("{\"version\":2,\"pending\":[]}", out));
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

}  // namespace
