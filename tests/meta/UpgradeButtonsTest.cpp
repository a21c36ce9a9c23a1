// The upgrade panel: nine upgrades of a stat for coins, the tenth for a video, counters persisted.
#include <gtest/gtest.h>

#include "game/StoreKeys.h"
#include "meta/UpgradeButtons.h"
#include "platform/store/SettingsStore.h"
#include "services/Modules.h"
#include "support/FixtureGame.h"
#include "support/TempFolder.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;
using qb::test::TempFolder;

namespace {

const char* const kPanel = "/Canvas/FormMenu/FormButtons";

struct StatPaths {
    const char *button, *ad, *cost, *costText, *value, *countKey, *maxKey;
};
const StatPaths kDamage{"/Canvas/FormMenu/FormButtons/ButDamage",
                        "/Canvas/FormMenu/FormButtons/ButDamage/Ad",
                        "/Canvas/FormMenu/FormButtons/ButDamage/Cost",
                        "/Canvas/FormMenu/FormButtons/ButDamage/Cost/Text",
                        "/Canvas/FormMenu/FormButtons/ButDamage/Value",
                        StoreKeys::countDamage,
                        StoreKeys::maxDamage};
const StatPaths kHealth{"/Canvas/FormMenu/FormButtons/ButHealth",
                        "/Canvas/FormMenu/FormButtons/ButHealth/Ad",
                        "/Canvas/FormMenu/FormButtons/ButHealth/Cost",
                        "/Canvas/FormMenu/FormButtons/ButHealth/Cost/Text",
                        "/Canvas/FormMenu/FormButtons/ButHealth/Value",
                        StoreKeys::countHealth,
                        StoreKeys::maxHealth};
const StatPaths kEarning{"/Canvas/FormMenu/FormButtons/ButEarning",
                         "/Canvas/FormMenu/FormButtons/ButEarning/Ad",
                         "/Canvas/FormMenu/FormButtons/ButEarning/Cost",
                         "/Canvas/FormMenu/FormButtons/ButEarning/Cost/Text",
                         "/Canvas/FormMenu/FormButtons/ButEarning/Value",
                         StoreKeys::countEarning,
                         StoreKeys::maxEarning};

std::string cmd(const char* verb, const char* path) { return std::string(verb) + " " + path; }

bool inVideoState(FixtureGame& g, const StatPaths& s) {
    bool icon = g.run(cmd("active", s.ad)) == "ok 1";
    bool cost = g.run(cmd("active", s.cost)) == "ok 1";
    EXPECT_NE(icon, cost) << s.button << ": exactly one of icon and cost shows";
    return icon;
}

TEST(UpgradePanel, FreshInstallShowsLevelOneValuesAndCosts) {
    FixtureGame g;
    g.start();
    const std::pair<const StatPaths*, std::pair<const char*, const char*>> shown[] = {
        {&kDamage, {"ok 10", "ok 100"}}, {&kHealth, {"ok 120", "ok 100"}}, {&kEarning, {"ok 50", "ok 300"}}};
    for (auto& [stat, texts] : shown) {
        EXPECT_EQ(g.run(cmd("text", stat->value)), texts.first);
        EXPECT_EQ(g.run(cmd("text", stat->costText)), texts.second);
        EXPECT_FALSE(inVideoState(g, *stat));
    }
}

TEST(UpgradePanel, NinthCoinUpgradeTurnsOnlyThatStatToTheVideoState) {
    FixtureGame g;
    g.start();
    g.game().myCoins = 10000;
    for (int i = 0; i < 9; ++i) ASSERT_EQ(g.run(cmd("click", kHealth.button)), "ok");
    EXPECT_EQ(g.game().myHealth, 10);
    EXPECT_EQ(g.game().myCoins, 10000 - 4500);
    EXPECT_EQ(g.store().getInt(StoreKeys::myCoins, 0), 5500);
    EXPECT_EQ(g.run(cmd("text", kHealth.value)), "ok 300");
    EXPECT_EQ(g.run(cmd("text", kHealth.costText)), "ok 1000");
    EXPECT_TRUE(inVideoState(g, kHealth));
    EXPECT_FALSE(inVideoState(g, kDamage));
    EXPECT_FALSE(inVideoState(g, kEarning));

    // In the video state a click asks for a video and never takes coins.
    Modules::typeReward = TypeReward::score;
    ASSERT_EQ(g.run(cmd("click", kHealth.button)), "ok");
    EXPECT_EQ(g.game().myCoins, 5500);
    EXPECT_EQ(g.game().myHealth, 10);
    EXPECT_EQ(Modules::typeReward, TypeReward::upHealth);

    // The reward dispatch grants the upgrade: back to the coin state with a fresh cycle.
    ASSERT_EQ(g.run("call UpgradeButtons.UpgradeHealth"), "ok");
    EXPECT_EQ(g.game().myHealth, 11);
    EXPECT_FALSE(inVideoState(g, kHealth));
    EXPECT_EQ(g.store().getInt(StoreKeys::countHealth, -1), 0);
    EXPECT_EQ(g.store().getInt(StoreKeys::maxHealth, -1), 8);
    EXPECT_EQ(g.game().myCoins, 5500);
}

TEST(UpgradePanel, PaysExactlyTheCostAndNothingWhenShort) {
    struct Case {
        int coins;
        int damageAfter, coinsAfter;
        const char* storedCoins;
    };
    for (const Case& c : {Case{100, 2, 0, "ok 0"}, Case{99, 1, 99, "ok none"}}) {
        SCOPED_TRACE(c.coins);
        FixtureGame g;
        g.start();
        g.game().myCoins = c.coins;
        ASSERT_EQ(g.run(cmd("click", kDamage.button)), "ok");
        EXPECT_EQ(g.game().myDamage, c.damageAfter);
        EXPECT_EQ(g.game().myCoins, c.coinsAfter);
        EXPECT_EQ(g.run("store get MyCoins"), c.storedCoins);
        EXPECT_EQ(g.run(cmd("text", kDamage.value)), c.damageAfter == 2 ? "ok 15" : "ok 10");
        EXPECT_EQ(g.get<UpgradeButtons>(kPanel).timeCountDamage, c.damageAfter - 1);
    }
}

TEST(UpgradePanel, CountersAreSavedAtEverySceneStartAndRestoreTheVideoState) {
    TempFolder folder;
    {
        FixtureGame g({folder.path()});
        g.start();
        for (const StatPaths* s : {&kDamage, &kHealth, &kEarning}) {
            EXPECT_EQ(g.run(std::string("store get ") + s->countKey), "ok 0");
            EXPECT_EQ(g.run(std::string("store get ") + s->maxKey), "ok 8");
        }
        g.game().myCoins = 5000;
        for (int i = 0; i < 9; ++i) g.run(cmd("click", kDamage.button));
        ASSERT_TRUE(inVideoState(g, kDamage));
    }
    FixtureGame again({folder.path()});
    again.start();
    EXPECT_EQ(again.run("store get CountDamage"), "ok 9");
    EXPECT_TRUE(inVideoState(again, kDamage));
    EXPECT_FALSE(inVideoState(again, kHealth));
}

TEST(UpgradePanel, OutOfRangeStoredCountsStartAFreshCycle) {
    FixtureGame g;
    g.store().setInt(StoreKeys::countEarning, 12);
    g.store().setInt(StoreKeys::maxEarning, 8);
    g.start();
    EXPECT_FALSE(inVideoState(g, kEarning));
    EXPECT_EQ(g.run("store get CountEarning"), "ok 0");
}

}  // namespace
