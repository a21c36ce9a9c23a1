// The player profile, its formulas and persistence, and the road of a level.
#include <gtest/gtest.h>

#include "battlefield/TerrainManager.h"
#include "game/StoreKeys.h"
#include "meta/BoxWatchAd.h"
#include "meta/PrecisionManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Widgets.h"
#include "support/FixtureGame.h"
#include "support/TempFolder.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;
using qb::test::killHero;
using qb::test::TempFolder;

namespace {

// The rows fit damage = 5 x level + 5, health = 100 + 20 x level and earning = 50 x level, with
// costs of 100, 100 and 300 per level. At level 10 that makes 55, 300 and 500.
TEST(GameManagerFormulas, FollowTheUpgradeLevels) {
    struct Case {
        int level, damage, health, earning, costDamage, costHealth, costEarning;
    };
    const Case cases[] = {
        {1, 10, 120, 50, 100, 100, 300}, {2, 15, 140, 100, 200, 200, 600}, {10, 55, 300, 500, 1000, 1000, 3000}};
    FixtureGame g;
    g.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        g.game().myDamage = g.game().myHealth = g.game().myEarning = c.level;
        EXPECT_EQ(g.game().GetDamageByLevel(), c.damage);
        EXPECT_EQ(g.game().GetHealthByLevel(), c.health);
        EXPECT_EQ(g.game().GetEarningByLevel(), c.earning);
        EXPECT_EQ(g.game().GetCostDamageByLevel(), c.costDamage);
        EXPECT_EQ(g.game().GetCostHealthByLevel(), c.costHealth);
        EXPECT_EQ(g.game().GetCostEarningByLevel(), c.costEarning);
    }
}

// The bonus is a percentage of the damage at that level. 25% of 10 is 2.5 and becomes 2, 10% of 15
// is 1.5 and becomes 2, and 30% of 55 is 16.5 and becomes 16; rounding halves up would give 3 and
// 17 for the first and last. Each tap replaces the earlier bonus, so the rows can share one game.
TEST(GameManagerFormulas, BonusDamageRoundsHalvesToEven) {
    struct Case {
        int percent, damageLevel, bonus;
    };
    const Case cases[] = {{30, 1, 3}, {25, 1, 2}, {10, 2, 2}, {30, 10, 16}, {0, 1, 0}};
    FixtureGame g;
    g.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + "% at damage level " + std::to_string(c.damageLevel));
        g.game().myDamage = c.damageLevel;
        g.game().TapPrecision(c.percent);
        EXPECT_EQ(g.game().bonusDamage, c.bonus);
    }
}

// A win adds a tenth of the score: 2.5 becomes 2, so 25 ends at 27, and 3.5 becomes 4, so 35 ends
// at 39. Each case needs a game of its own, because a second ShowGameOver() is ignored. The score
// is assigned directly, so the coins hold the bonus and nothing else.
TEST(GameManagerFormulas, WinBonusRoundsHalvesToEven) {
    struct Case {
        int score, after;
    };
    for (const Case& c : {Case{25, 27}, Case{35, 39}}) {
        FixtureGame g;
        g.start();
        g.game().ButStartGame();
        g.game().myScore = c.score;
        g.game().ShowGameOver(true);
        EXPECT_EQ(g.game().myScore, c.after);
        EXPECT_EQ(g.game().myCoins, c.after - c.score) << "the bonus is paid in coins too";
    }
}

TEST(GameManagerProfile, UpdateScoreWithoutBonusAddsExactlyTheScore) {
    FixtureGame g;
    g.start();
    g.game().myScore = 3;
    g.game().myCoins = 10;
    g.game().UpdateScore(7, 0);
    EXPECT_EQ(g.game().myScore, 10);
    EXPECT_EQ(g.game().myCoins, 17);
    EXPECT_EQ(g.run("text @GameManager.textMyCoins"), "ok 17");
}

// Keys have to be stored before start() to be read. Damage and earning are left out on purpose and
// come up as 1, the value the scene gives them.
TEST(GameManagerProfile, LoadsStoredKeysAndKeepsDesignerValuesForAbsentOnes) {
    FixtureGame g;
    g.store().setInt(StoreKeys::myLevel, 4);
    g.store().setInt(StoreKeys::myCoins, 250);
    g.store().setInt(StoreKeys::myHealth, 3);
    g.start();
    EXPECT_EQ(g.game().myLevel, 4);
    EXPECT_EQ(g.game().myCoins, 250);
    EXPECT_EQ(g.game().myDamage, 1);
    EXPECT_EQ(g.game().myHealth, 3);
    EXPECT_EQ(g.game().myEarning, 1);
    EXPECT_EQ(g.run("text @GameManager.textMyCoins"), "ok 250");

    g.game().myDamage = 6;
    g.game().myEarning = 7;
    g.game().SaveData();
    const std::pair<const char*, int> stored[] = {{StoreKeys::myLevel, 4},
                                                  {StoreKeys::myCoins, 250},
                                                  {StoreKeys::myDamage, 6},
                                                  {StoreKeys::myHealth, 3},
                                                  {StoreKeys::myEarning, 7}};
    // The fallback of -1 matches none of the expected values, so a key that was not written cannot
    // pass.
    for (auto [key, value] : stored) EXPECT_EQ(g.store().getInt(key, -1), value) << key;
}

TEST(GameManagerProfile, CoinsReachTheStoreOnlyWithTheNextSave) {
    TempFolder folder;
    {
        // The block ends the first game before the second opens the same folder, which makes the
        // folder the one thing they share. The 5 coins added after the save are lost, so the
        // second game starts with 40.
        FixtureGame g({folder.path()});
        g.start();
        g.game().AddCoins(40);
        EXPECT_EQ(g.run("text @GameManager.textMyCoins"), "ok 40");
        EXPECT_EQ(g.run("store get MyCoins"), "ok none");
        g.game().SaveData();
        g.game().AddCoins(5);  // credited by kills, then the game is ended mid-level
    }
    FixtureGame again({folder.path()});
    again.start();
    EXPECT_EQ(again.game().myCoins, 40);
}

// An upgrade reaches the heroes already standing (damage 15 at level 2) and writes its own level
// straight away. The coin key stays absent, so whoever calls an upgrade must charge for it and
// save the balance.
TEST(GameManagerProfile, UpgradesPersistTheirOwnKeyAtOnce) {
    FixtureGame g;
    g.start();
    g.game().UpgradeDamage();
    EXPECT_EQ(g.hero(0).myDamage, 15);
    EXPECT_EQ(g.game().GetCostDamageByLevel(), 200);
    EXPECT_EQ(g.store().getInt(StoreKeys::myDamage, 0), 2);
    g.game().UpgradeEarning();
    EXPECT_EQ(g.store().getInt(StoreKeys::myEarning, 0), 2);
    EXPECT_EQ(g.game().GetEarningByLevel(), 100);
    EXPECT_FALSE(g.store().has(StoreKeys::myCoins)) << "upgrades leave the balance to the panel";
}

// Each round is a new game on the same folder. The stored count is one ahead of the starts made, 2
// after the first and 4 after the third, where the prompt first shows. It keeps showing until the
// rated key is set.
TEST(GameManagerFlow, RatingPromptFromTheThirdStartUntilRated) {
    TempFolder folder;
    const bool shown[] = {false, false, true, true, false};
    for (int start = 1; start <= 5; ++start) {
        SCOPED_TRACE(start);
        FixtureGame g({folder.path()});
        g.start();
        EXPECT_EQ(g.run("active @GameManager.boxRateMe"), shown[start - 1] ? "ok 1" : "ok 0");
        EXPECT_EQ(g.store().getInt(StoreKeys::timePlayed, 0), start + 1);
        if (start == 4) {
            g.store().setInt(StoreKeys::rated, 1);
            // Saved by hand so that the key is in the folder when the next round opens it.
            ASSERT_TRUE(g.store().save());
        }
    }
}

// Goes through the button rather than calling ButStartGame(), so the scene's wiring of the click
// is tested along with the state change.
TEST(GameManagerFlow, StartControlBeginsTheLevel) {
    FixtureGame g;
    g.start();
    EXPECT_EQ(g.game().gameState, StatusGame::menu);
    ASSERT_EQ(g.run("click /Canvas/FormMenu/ButStart"), "ok");
    EXPECT_EQ(g.game().gameState, StatusGame::play);
    EXPECT_EQ(g.run("active /Canvas/FormMenu"), "ok 0");
    EXPECT_EQ(g.run("active /Canvas/FormGame"), "ok 1");
    EXPECT_EQ(g.run("active /Canvas/ShowLevel"), "ok 1");
    EXPECT_EQ(g.run("text /Canvas/ShowLevel/Label"), "ok LEVEL 1");
    EXPECT_EQ(g.run("active @GameManager.precisionBar"), "ok 1");
    EXPECT_EQ(g.run("get PrecisionManager.isStart"), "ok true");
    EXPECT_EQ(g.run("get CameraManager.isFollow"), "ok true");
    EXPECT_EQ(g.run("get CameraManager.follower"), "ok /Squad/Hero");
}

// The first tap alone would start the wave at 2 s. The second, at 1 s, moves it to 3 s: nothing
// has spawned at 2.875 s, and one wave is there at 3 s. The waits are multiples of an eighth,
// which binary floating point holds exactly, so the sums land on the deadline.
TEST(GameManagerFlow, TwoTapsStartOneWaveTwoSecondsAfterTheLater) {
    FixtureGame g;
    g.start();
    g.game().ButStartGame();
    g.game().TapPrecision(30);
    g.wait(1);
    g.game().TapPrecision(15);
    g.wait(1.875);
    EXPECT_EQ(g.run("active @GameManager.precisionBar"), "ok 1");
    EXPECT_EQ(g.game().myTerrain->spawnedCount(), 0);
    g.wait(0.125);
    EXPECT_EQ(g.run("active @GameManager.precisionBar"), "ok 0");
    EXPECT_EQ(g.game().myTerrain->spawnedCount(), 1) << "one wave start, not two";
    // No delayed start is left over from the first tap that could bring a second wave later.
    EXPECT_FALSE(g.pending(g.game(), "StartCreateEnemy"));
}

// The level goes up and is stored at once, while the label shows the level just won, 4 and not 5.
// Later calls to ShowGameOver(), won or lost, change neither the level nor the result. The
// dialog's 27 coins are the score of 25 with its rounded bonus.
TEST(GameManagerFlow, WinRaisesAndSavesTheLevelThenOpensTheDialogThreeSecondsLater) {
    FixtureGame g;
    g.store().setInt(StoreKeys::myLevel, 4);
    g.start();
    g.game().ButStartGame();
    g.game().myScore = 25;
    g.game().ShowGameOver(true);
    EXPECT_EQ(g.game().gameState, StatusGame::over);
    EXPECT_EQ(g.game().myLevel, 5);
    EXPECT_EQ(g.store().getInt(StoreKeys::myLevel, 0), 5);
    EXPECT_EQ(g.run("active @GameManager.boxCleared"), "ok 1");
    EXPECT_EQ(g.run("text @GameManager.textLevelCleared"), "ok 4");

    g.game().ShowGameOver(false);  // ignored once over
    g.game().ShowGameOver(true);
    EXPECT_EQ(g.game().myLevel, 5);
    EXPECT_TRUE(g.game().isWinOver);

    g.wait(2.875);
    EXPECT_EQ(g.run("active @GameManager.boxWatchAd"), "ok 0");
    g.wait(0.125);
    EXPECT_EQ(g.run("active @GameManager.boxWatchAd"), "ok 1");
    EXPECT_EQ(g.run("active @GameManager.boxCleared"), "ok 0");
    EXPECT_EQ(g.run("get BoxWatchAd.isWin"), "ok true");
    EXPECT_EQ(g.run("get BoxWatchAd.coinsGet"), "ok 27");
    EXPECT_EQ(g.run("get BoxWatchAd.showGameOver"), "ok true");
}

// The last death starts a two-second delay during which the state is still play; the loss itself
// then opens the dialog without a further wait. The level stays the same and the coins earned on
// the way are kept.
TEST(GameManagerFlow, LastHeroDownLosesTwoSecondsLaterWithCoinsKept) {
    FixtureGame g;
    g.start();
    g.game().ButStartGame();
    g.game().AddCoins(30);
    for (size_t i = 0; i < 3; ++i) killHero(g.hero(i));
    EXPECT_EQ(g.run("text @GameManager.textHealthNow"), "ok 0/360");
    g.wait(1.875);
    EXPECT_EQ(g.game().gameState, StatusGame::play);
    g.wait(0.125);
    EXPECT_EQ(g.game().gameState, StatusGame::over);
    EXPECT_EQ(g.run("active @GameManager.boxWatchAd"), "ok 1") << "a loss opens the dialog at once";
    EXPECT_EQ(g.run("get BoxWatchAd.isWin"), "ok false");
    EXPECT_EQ(g.game().myLevel, 1);
    EXPECT_EQ(g.game().myCoins, 30);
}

// The two seconds between the last hero's fall and the dialog show the defeat, with the level
// lost; the dialog still opens when it did.
TEST(GameManagerFlow, ALostLevelShowsItsDefeatUntilTheDialogOpens) {
    FixtureGame g;
    g.store().setInt(StoreKeys::myLevel, 3);
    g.start();
    g.game().ButStartGame();
    killHero(g.hero(0));
    EXPECT_EQ(g.run("active @GameManager.boxDefeat"), "ok 0") << "heroes still stand";
    // Runs to the size of the squad, because the panel appears with the last death and not before.
    for (size_t i = 1; i < g.game().myPlayers.size(); ++i) killHero(g.hero(i));
    EXPECT_EQ(g.run("active @GameManager.boxDefeat"), "ok 1");
    EXPECT_EQ(g.run("text @GameManager.textLevelDefeat"), "ok 3");
    EXPECT_EQ(g.run("active @GameManager.boxCleared"), "ok 0");
    g.wait(1.875);
    EXPECT_EQ(g.run("active @GameManager.boxDefeat"), "ok 1");
    EXPECT_EQ(g.run("active @GameManager.boxWatchAd"), "ok 0");
    g.wait(0.125);
    EXPECT_EQ(g.run("active @GameManager.boxWatchAd"), "ok 1");
    EXPECT_EQ(g.run("active @GameManager.boxDefeat"), "ok 0");
}

// The squad falls at 0 s, so the loss is due at 2 s, but the win comes at 1 s and has its dialog
// due at 4 s. The waits reach 3.5 s, past the ignored loss, and then 4 s. The level rises once,
// from 1 to 2.
TEST(GameManagerFlow, WinWithinTwoSecondsOfTheSquadGoingDownCountsAsWon) {
    FixtureGame g;
    g.start();
    g.game().ButStartGame();
    for (size_t i = 0; i < 3; ++i) killHero(g.hero(i));
    g.wait(1);
    g.game().ShowGameOver(true);
    EXPECT_EQ(g.run("active @GameManager.boxDefeat"), "ok 0") << "the victory takes the defeat's place";
    EXPECT_EQ(g.run("active @GameManager.boxCleared"), "ok 1");
    g.wait(2.5);  // the delayed loss runs meanwhile and changes nothing
    EXPECT_EQ(g.game().myLevel, 2);
    EXPECT_TRUE(g.game().isWinOver);
    EXPECT_EQ(g.run("active @GameManager.boxWatchAd"), "ok 0");
    g.wait(0.5);
    EXPECT_EQ(g.run("get BoxWatchAd.isWin"), "ok true");
}

TEST(GameManagerFlow, ResetReturnsToTheMenuWithASavedProfileAndANewSquad) {
    FixtureGame g;
    g.store().setInt(StoreKeys::myLevel, 4);
    g.start();
    g.game().ButStartGame();
    g.game().myScore = 10;
    g.game().ShowGameOver(true);  // level 5: the second band
    // Added after the win has saved the profile, so the stored balance can match the one in memory
    // only if ResetGame() saves again.
    g.game().AddCoins(100);
    g.run("call BoxGameOver.CallStart true");
    // Opened by hand so that the reset has a dialog to close.
    g.at("/Canvas/BoxGameOver").setActive(true);
    g.game().ResetGame();
    g.frame();
    EXPECT_EQ(g.game().gameState, StatusGame::menu);
    EXPECT_EQ(g.game().myScore, 0);
    EXPECT_EQ(g.run("active /Canvas/FormMenu"), "ok 1");
    EXPECT_EQ(g.run("active /Canvas/FormGame"), "ok 0");
    EXPECT_EQ(g.run("active /Canvas/BoxGameOver"), "ok 0");
    EXPECT_EQ(g.store().getInt(StoreKeys::myCoins, 0), g.game().myCoins);
    EXPECT_EQ(g.run("count /Squad"), "ok 3");
    EXPECT_EQ(g.at("/Squad").child(0)->name(), "BigHero");
    EXPECT_EQ(g.run("get CameraManager.isFollow"), "ok false");
    // The win raised the level to 5, so the reset uses the second band's camera place and its
    // BigHero squad.
    EXPECT_EQ(g.at("/MainCamera").position(), (qb::Vec3{0, 12, -12}));
    EXPECT_EQ(g.run("text @GameManager.textHealthNow"), "ok 360/360");
}

// The acceptance script of the command line, run through the same control session.
TEST(GameManagerFlow, ControlScriptOnAFreshFolder) {
    TempFolder folder;
    FixtureGame g({folder.path()});
    g.start();
    // The rows depend on each other and must run in this order. The win turns a score of 25 into
    // 27 and pays 2 coins, which it also stores along with level 2. The 40 coins added next show
    // up in the store after SaveData, as 42.
    const std::pair<const char*, const char*> script[] = {
        {"get GameManager.myLevel", "ok 1"},    {"call GameManager.GetCostEarningByLevel", "ok 300"},
        {"set GameManager.myScore 25", "ok"},   {"call GameManager.ShowGameOver true", "ok"},
        {"get GameManager.myScore", "ok 27"},   {"store get MyLevel", "ok 2"},
        {"call GameManager.AddCoins 40", "ok"}, {"store get MyCoins", "ok 2"},
        {"call GameManager.SaveData", "ok"},    {"store get MyCoins", "ok 42"},
    };
    for (auto [command, answer] : script) EXPECT_EQ(g.run(command), answer) << command;
}

}  // namespace
