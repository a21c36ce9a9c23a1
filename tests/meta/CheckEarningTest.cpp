// Offline earnings: the hours away paid 3 s after the scene starts, and the reminders scheduled
// at every pause.
#include <gtest/gtest.h>

#include <climits>

#include "game/StoreKeys.h"
#include "meta/CheckEarning.h"
#include "platform/store/SettingsStore.h"
#include "support/FixtureGame.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;
using qb::test::ManualClock;
using qb::test::TempFolder;

namespace {

// Tests the earnings with the wall clock held at kNow: time away comes from what is stored under
// oldTime or from clock.advance, while g.wait moves game time only. Three game seconds after a
// start, the whole hours away times the earning times 50 are offered in the dialog. A pause
// schedules the reminders and, unless an earlier stored time still awaits that check, stores its
// own time. The suites cover single starts, two sessions on one data folder, and the reminder
// settings.
constexpr int64_t kNow = 1'800'000'000;

// The options hold a pointer to the clock, so the clock must outlive the fixture. The tests
// declare it first for that reason, and a later advance reaches the running game through the same
// pointer.
FixtureOptions dialogs(const ManualClock& clock) {
    FixtureOptions o;
    o.assets = std::filesystem::path(QB_TEST_SCENES_DIR) / "meta_assets";
    o.scene = "meta_assets/dialogs.json";
    o.clock = &clock;
    return o;
}

// One stored time and earning with the result expected of them. coins is compared only when dialog
// is true, so the 0 in the other rows is a filler.
struct AwayCase {
    const char* name;
    const char* oldTime;  // nullptr: absent
    int earning;
    bool dialog;
    int coins;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name with it;
// without it a failure would show the struct as raw bytes.
void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.name; }

class EarningsCheck : public ::testing::TestWithParam<AwayCase> {};

TEST_P(EarningsCheck, OffersWholeHoursTimesEarningTimesFifty) {
    const AwayCase& c = GetParam();
    ManualClock clock(kNow);
    FixtureGame g(dialogs(clock));
    if (c.oldTime) g.store().setString(StoreKeys::oldTime, c.oldTime);
    g.store().setInt(StoreKeys::myEarning, c.earning);
    g.start();
    // 2.875 and 0.125 add up to exactly 3, so the dialog is looked for once shortly before the
    // check is due and once when it is.
    g.wait(2.875);
    EXPECT_EQ(g.run("active @GameManager.boxWatchAd"), "ok 0");
    g.wait(0.125);
    ASSERT_EQ(g.run("active @GameManager.boxWatchAd"), c.dialog ? "ok 1" : "ok 0");
    if (!c.dialog) return;
    EXPECT_EQ(g.run("get BoxWatchAd.coinsGet"), "ok " + std::to_string(c.coins));
    EXPECT_EQ(g.run("get BoxWatchAd.isEarning"), "ok true");
    EXPECT_EQ(g.run("get BoxWatchAd.showGameOver"), "ok false");
    // The check never writes the stored time; only a pause does.
    EXPECT_EQ(g.store().getString(StoreKeys::oldTime, ""), c.oldTime);
}

// Gives the moment that many seconds before kNow as text; a negative argument gives a moment ahead
// of kNow, which kAhead uses.
std::string ago(int64_t seconds) { return std::to_string(kNow - seconds); }
// The cases keep c_str pointers into these strings, so the strings live at namespace scope and
// must not change. Taking c_str from a temporary returned by ago would leave a dangling pointer.
const std::string k59m = ago(59 * 60), k61m = ago(61 * 60), k2h59m = ago(2 * 3600 + 59 * 60), kAhead = ago(-2 * 3600),
                  k100y = ago(int64_t{100} * 365 * 24 * 3600), kTooOld = "-99999999999999";

// Part hours are dropped: 61 minutes at earning 2 pay 1 × 2 × 50 = 100, and 2 h 59 min at earning
// 3 pay 2 × 3 × 50 = 300. A hundred years of 365 days are 876000 hours; at earning 60 that makes
// 2628000000, above INT_MAX, so the offer is capped, while at earning 1 it is 43800000 and fits. A
// time ahead of the clock or text that is not wholly a number offers nothing.
INSTANTIATE_TEST_SUITE_P(Cases, EarningsCheck,
                         ::testing::Values(AwayCase{"FirstStartNothingStored", nullptr, 1, false, 0},
                                           AwayCase{"Away59Minutes", k59m.c_str(), 1, false, 0},
                                           AwayCase{"Away61MinutesPaysOneHour", k61m.c_str(), 2, true, 100},
                                           AwayCase{"Away2h59AtEarning3PaysTwoHours", k2h59m.c_str(), 3, true, 300},
                                           AwayCase{"ClockSetBack", kAhead.c_str(), 1, false, 0},
                                           AwayCase{"GarbageText", "yesterday", 1, false, 0},
                                           AwayCase{"TrailingGarbage", "1799990000x", 1, false, 0},
                                           AwayCase{"BeforeYearOne", kTooOld.c_str(), 1, false, 0},
                                           AwayCase{"HundredYearsBackSaturates", k100y.c_str(), 60, true, INT_MAX},
                                           AwayCase{"HundredYearsBackAtEarning1", k100y.c_str(), 1, true, 876000 * 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EarningsCheck, ANumberStoredAsAnIntegerCountsToo) {
    ManualClock clock(kNow);
    FixtureGame g(dialogs(clock));
    // The control protocol stores a number that fits 32 bits as an integer.
    g.store().setInt(StoreKeys::oldTime, static_cast<int>(kNow - 2 * 3600));
    g.start();
    g.wait(3);
    // No earning is stored, so the starting value of 1 applies: 2 hours × 1 × 50.
    EXPECT_EQ(g.run("get BoxWatchAd.coinsGet"), "ok 100");
}

TEST(EarningsCheck, ClosingTheEarningsDialogAddsTheCoinsOnce) {
    ManualClock clock(kNow);
    FixtureGame g(dialogs(clock));
    g.store().setString(StoreKeys::oldTime, ago(2 * 3600));
    g.start();
    g.wait(3);
    ASSERT_EQ(g.run("click /Canvas/BoxWatchAd/ButClose"), "ok");
    EXPECT_EQ(g.game().myCoins, 100);
    // Long enough for a repeated check to show itself as a second payment or a reopened dialog.
    g.wait(10);
    EXPECT_EQ(g.game().myCoins, 100);
    EXPECT_EQ(g.run("active @GameManager.boxWatchAd"), "ok 0");
}

TEST(EarningsCheck, SaturatesInsteadOfWrapping) {
    EXPECT_EQ(CheckEarning::EarningFor(2, 3), 300);
    // The result is clamped at both ends: 2^40 hours times 50 is about 5.5 × 10^13, far above
    // INT_MAX, and -INT_MAX times 50 is far below INT_MIN.
    EXPECT_EQ(CheckEarning::EarningFor(int64_t{1} << 40, 1), INT_MAX);
    EXPECT_EQ(CheckEarning::EarningFor(876000, INT_MAX), INT_MAX);
    EXPECT_EQ(CheckEarning::EarningFor(1, -INT_MAX), INT_MIN);
}

// ---- what the next start reads ----

struct RestartCase {
    const char* name;
    int64_t storedAgo;     // seconds before the first start; -1: nothing stored
    double pauseAt;        // game seconds into the first session; the window then closes
    bool collect;          // the earnings dialog of the first session is closed before the pause
    int64_t awayAfter;     // seconds between the pause and the next start
    int coinsAtNextStart;  // the balance the next start loads
    int offerAtNextStart;  // the earnings it offers, 0 for no dialog
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class NextStart : public ::testing::TestWithParam<RestartCase> {};

// Two sessions on one data folder: whatever the first leaves is what a fresh start finds on disk.
TEST_P(NextStart, FindsThePausesTimeAndTheCoinsThePlayerSaw) {
    const RestartCase& c = GetParam();
    TempFolder data;
    ManualClock clock(kNow);
    FixtureOptions o = dialogs(clock);
    o.dataDir = data.path();
    {
        // The inner block destroys the first game before the second one opens the same folder, so
        // the second can learn of the first only through the disk and the shared clock.
        FixtureGame g(o);
        if (c.storedAgo >= 0) g.store().setString(StoreKeys::oldTime, ago(c.storedAgo));
        g.start();
        g.wait(c.pauseAt);
        if (c.collect) {
            ASSERT_EQ(g.run("click /Canvas/BoxWatchAd/ButClose"), "ok");
        }
        ASSERT_EQ(g.run("pause"), "ok");
    }
    clock.advance(c.awayAfter);
    FixtureGame g(o);
    g.start();
    // Read before the three seconds are up, so this is the balance loaded from disk, with no new
    // offer involved.
    EXPECT_EQ(g.game().myCoins, c.coinsAtNextStart);
    g.wait(3);
    ASSERT_EQ(g.run("active @GameManager.boxWatchAd"), c.offerAtNextStart ? "ok 1" : "ok 0");
    if (c.offerAtNextStart) {
        EXPECT_EQ(g.run("get BoxWatchAd.coinsGet"), "ok " + std::to_string(c.offerAtNextStart));
    }
}

// A pause after the check stores its own time: 3 hours pay 150, which is collected, and the 2
// hours after the pause then offer 100. A pause at 1 s comes before the check and must keep the
// older time, or the unpaid hours would be lost: 2 hours before the first start and 1 after the
// pause offer 3 × 50 = 150. With nothing stored there is nothing to keep, so even an early pause
// writes its time.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextStart,
    ::testing::Values(RestartCase{"APausePaysTheTimeAwayAfterIt", -1, 4, false, 2 * 3600, 0, 100},
                      RestartCase{"CollectedCoinsOutliveTheNextPause", 2 * 3600, 4, true, 0, 100, 0},
                      RestartCase{"CollectedCoinsAndTheNextTimeAway", 3 * 3600, 4, true, 2 * 3600, 150, 100},
                      RestartCase{"APauseBeforeTheCheckKeepsTheTimeAway", 2 * 3600, 1, false, 3600, 0, 150},
                      RestartCase{"APauseBeforeTheFirstEverCheckStoresItsTime", -1, 1, false, 2 * 3600, 0, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// The player looks away in the first seconds and comes back: the check still pays the time away.
TEST(EarningsCheck, APauseAndResumeBeforeTheCheckKeepTheTimeAwayForIt) {
    ManualClock clock(kNow);
    FixtureGame g(dialogs(clock));
    g.store().setString(StoreKeys::oldTime, ago(2 * 3600));
    g.start();
    g.wait(1);
    g.run("pause");
    clock.advance(3600);
    g.run("resume");
    // With the second before the pause this makes the 3 s of game time the check needs. The stored
    // time is still 2 hours before kNow and the clock is now 1 hour after it, hence 3 × 50 = 150.
    g.wait(2);
    ASSERT_EQ(g.run("active @GameManager.boxWatchAd"), "ok 1");
    EXPECT_EQ(g.run("get BoxWatchAd.coinsGet"), "ok 150");
}

// ---- pause ----

TEST(EarningsReminders, APauseStoresTheTimeAndSchedulesFiftySixReminders) {
    ManualClock clock(kNow);
    FixtureGame g(dialogs(clock));
    g.store().setInt(StoreKeys::myEarning, 2);
    g.start();
    ASSERT_EQ(g.run("pause"), "ok");
    EXPECT_EQ(g.store().getString(StoreKeys::oldTime, ""), std::to_string(kNow));
    auto pending = g.host().notifications().pending();
    ASSERT_EQ(pending.size(), 56u);
    for (size_t i = 0; i < pending.size(); ++i) {
        const auto& n = pending[i].notification;
        SCOPED_TRACE(i);
        EXPECT_EQ(n.id, static_cast<int>(i));
        // Reminders come 3 hours apart, the first 3 hours after the pause. Each names what will
        // have built up by then: at earning 2, 3 hours are worth 3 × 2 × 50 = 300, so the amount
        // grows by 300 from one to the next.
        EXPECT_EQ(pending[i].due, kNow + 3 * 3600 * static_cast<int64_t>(i + 1));
        EXPECT_EQ(n.title, "Quillbrook");
        EXPECT_EQ(n.message, "You have $" + std::to_string(300 * (i + 1)) + " waiting for you!");
        EXPECT_EQ(n.colour.r, 255);
        EXPECT_EQ(n.colour.g, 68);
        EXPECT_EQ(n.colour.b, 68);
        EXPECT_EQ(n.colour.a, 255);
        EXPECT_TRUE(n.sound && n.vibrate && n.lights);
        EXPECT_EQ(n.bigIcon, "app_icon");
        EXPECT_EQ(n.executeMode, qb::LocalNotifications::ExecuteMode::inexact);
    }
    // The last one comes 7 days after the pause.
    EXPECT_EQ(pending.back().due - kNow, 168 * 3600);
}

TEST(EarningsReminders, ASecondPauseReschedulesTheSameIdsWithTheEarningOfThatMoment) {
    ManualClock clock(kNow);
    FixtureGame g(dialogs(clock));
    g.start();
    g.wait(3);  // the earnings check has run: from now on every pause stores its own time
    g.run("pause");
    g.run("resume");
    clock.advance(3600);
    // Changed in the running game and not in the store, because the pause uses the live value: 3
    // hours × 4 × 50 = 600.
    g.game().myEarning = 4;
    g.run("pause");
    EXPECT_EQ(g.store().getString(StoreKeys::oldTime, ""), std::to_string(kNow + 3600));
    auto pending = g.host().notifications().pending();
    // Still 56 and not 112, since a notification sent under a pending id replaces the earlier one.
    ASSERT_EQ(pending.size(), 56u);
    EXPECT_EQ(pending.front().due, kNow + 3600 + 3 * 3600);
    EXPECT_EQ(pending.front().notification.message, "You have $600 waiting for you!");
}

TEST(EarningsReminders, ResumeSchedulesNothing) {
    ManualClock clock(kNow);
    FixtureGame g(dialogs(clock));
    g.start();
    g.run("resume");
    // The test stores no time itself, so an absent key shows that neither the start nor the resume
    // wrote one.
    EXPECT_FALSE(g.store().has(StoreKeys::oldTime));
    EXPECT_TRUE(g.host().notifications().pending().empty());
}

// scheduled counts everything pending after the pause, including the old entry sent under id 0.
// That is why NoneToSend expects 1; in the other rows the first reminder takes over id 0 and the
// old text is gone.
struct TemplateCase {
    const char* name;
    int totalSend;
    int timeDelay;
    const char* content;
    size_t scheduled;
    const char* firstMessage;
};
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

class ReminderSettings : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(ReminderSettings, FollowTheDesignerValues) {
    const TemplateCase& c = GetParam();
    ManualClock clock(kNow);
    FixtureGame g(dialogs(clock));
    g.start();
    // Something pending under id 0 from before stays when nothing is scheduled.
    qb::LocalNotifications::Notification old;
    old.id = 0;
    old.delaySeconds = 100;
    old.message = "old";
    g.host().notifications().send(old);
    CheckEarning& check = g.get<CheckEarning>("/Earning");
    check.totalSend = c.totalSend;
    check.timeDelay = c.timeDelay;
    check.contentNotification = c.content;
    g.run("pause");
    EXPECT_EQ(g.store().getString(StoreKeys::oldTime, ""), std::to_string(kNow));
    auto pending = g.host().notifications().pending();
    ASSERT_EQ(pending.size(), c.scheduled);
    EXPECT_EQ(pending.front().notification.message, c.firstMessage);
}

// timeDelay is in hours, so at the starting earning of 1 a delay of 1 names 50 and a delay of 3
// names 150. INT_MAX hours times 50 would not fit an int, so the amount stops at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReminderSettings,
    ::testing::Values(TemplateCase{"NoneToSend", 0, 3, "You have $XXX waiting for you!", 1, "old"},
                      TemplateCase{"TemplateWithoutPlaceholder", 2, 3, "Come back!", 2, "Come back!"},
                      TemplateCase{"EveryPlaceholderReplaced", 1, 1, "XXX and XXX", 1, "50 and 50"},
                      TemplateCase{"HugeDelaySaturates", 1, INT_MAX, "$XXX", 1, "$2147483647"},
                      TemplateCase{"ACountBeyondTheScheduleStopsAtItsBound", 100000, 3, "$XXX",
                                   qb::LocalNotifications::maxPending, "$150"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
