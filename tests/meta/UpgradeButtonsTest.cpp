// The upgrade panel: nine upgrades of a stat for coins, the tenth for a video, counters persisted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/StoreKeys.h"
#include "meta/UpgradeButtons.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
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

namespace {

// The game's own menu, as a player meets it.
FixtureOptions mainScene() {
    FixtureOptions o;
    o.assets = QB_ASSETS_DIR;
    o.scene = "../../assets/scenes/main.json";
    o.frameTime = 1.0f / 60;
    return o;
}

const char* const kCards[] = {"/Canvas/FormMenu/FormButtons/ButDamage", "/Canvas/FormMenu/FormButtons/ButHealth",
                              "/Canvas/FormMenu/FormButtons/ButEarning"};

// A card whose coin price is out of reach reads so: its face greyed, its price red; with the coins
// it is itself again. A tap that cannot buy shakes that card alone, plays the refusal and buys
// nothing; the card comes to rest where it was.
TEST(UpgradeCardLooks, ACardOutOfReachIsGreyedAndATapThatCannotBuyShakesIt) {
    FixtureGame g(mainScene());
    g.start();
    g.frame();
    struct Look {
        qb::Color face, price;
    };
    auto lookOf = [&](const char* card) {
        return Look{g.get<qb::Image>(card).color, g.get<qb::Text>(std::string(card) + "/Cost/TextCost").color};
    };
    // Little colour left: the cards' own faces spread by 0.3 to 0.7 between channels.
    auto greyed = [](qb::Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.15f; };
    const qb::Color red{1, 0.42f, 0.42f, 1};

    // How far apart two colours read on screen (1 the same, 21 black on white).
    auto contrast = [](qb::Color a, qb::Color b) {
        auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        auto luminance = [&](qb::Color c) {
            return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
        };
        float la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
    };

    // No coins: every price (100, 100, 300) is out of reach, and reads on its card (the light
    // earning card once greyed to a beige the red stood out on at 1.04).
    for (const char* card : kCards) {
        SCOPED_TRACE(card);
        EXPECT_TRUE(greyed(lookOf(card).face));
        EXPECT_EQ(lookOf(card).price, red);
        EXPECT_GE(contrast(lookOf(card).face, lookOf(card).price), 3.0f);
    }
    // 150 coins reach damage and health, not earning.
    g.game().myCoins = 150;
    g.frame();
    EXPECT_EQ(lookOf(kCards[0]).face, (qb::Color{0xe6 / 255.0f, 0x39 / 255.0f, 0x46 / 255.0f, 1}));
    EXPECT_FALSE(greyed(lookOf(kCards[1]).face));
    EXPECT_NE(lookOf(kCards[1]).price, red);
    EXPECT_TRUE(greyed(lookOf(kCards[2]).face));
    EXPECT_EQ(lookOf(kCards[2]).price, red);

    auto& audio = static_cast<qb::RecordingAudioDevice&>(g.host().audio());
    std::size_t refusals = audio.playCount("deny");
    const qb::Vec2 home = g.get<qb::UiRect>(kCards[2]).position;
    const qb::Vec2 neighbourHome = g.get<qb::UiRect>(kCards[1]).position;
    ASSERT_EQ(g.run(std::string("click ") + kCards[2]), "ok");
    EXPECT_EQ(g.game().myCoins, 150);
    EXPECT_EQ(g.run("text /Canvas/FormMenu/FormButtons/ButEarning/TextValue"), "ok 50");
    EXPECT_EQ(audio.playCount("deny"), refusals + 1);
    float furthest = 0;
    for (int i = 0; i < 30; ++i) {
        g.frame();
        furthest = std::max(furthest, std::fabs(g.get<qb::UiRect>(kCards[2]).position.x - home.x));
        EXPECT_EQ(g.get<qb::UiRect>(kCards[2]).position.y, home.y);
        EXPECT_EQ(g.get<qb::UiRect>(kCards[1]).position, neighbourHome);
    }
    EXPECT_GT(furthest, 5.0f);
    EXPECT_EQ(g.get<qb::UiRect>(kCards[2]).position, home);

    // A tap that buys neither shakes nor refuses.
    const qb::Vec2 damageHome = g.get<qb::UiRect>(kCards[0]).position;
    ASSERT_EQ(g.run(std::string("click ") + kCards[0]), "ok");
    EXPECT_EQ(g.game().myCoins, 50);
    EXPECT_EQ(audio.playCount("deny"), refusals + 1);
    g.frames(5);
    EXPECT_EQ(g.get<qb::UiRect>(kCards[0]).position, damageHome);
    // Now out of reach again at its new price.
    EXPECT_TRUE(greyed(lookOf(kCards[0]).face));
}

// Leaving the menu mid-shake leaves no card out of its place.
TEST(UpgradeCardLooks, ACardShakenAsTheMenuClosesIsBackInPlaceAtTheNextMenu) {
    FixtureGame g(mainScene());
    g.start();
    g.frame();
    const qb::Vec2 home = g.get<qb::UiRect>(kCards[2]).position;
    ASSERT_EQ(g.run(std::string("click ") + kCards[2]), "ok");
    g.frames(3);
    ASSERT_NE(g.get<qb::UiRect>(kCards[2]).position, home);
    ASSERT_EQ(g.run("click /Canvas/FormMenu/ButStart"), "ok");
    EXPECT_EQ(g.get<qb::UiRect>(kCards[2]).position, home);
}

}  // namespace
