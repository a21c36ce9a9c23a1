// The result dialog in its two modes, with and without a watched video.
#include <gtest/gtest.h>

#include "meta/BoxWatchAd.h"
#include "services/Modules.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;

namespace {

// Drives the dialog through a whole fixture game: ShowWatchAd opens it, text commands read its
// fields and press its buttons, and the game object shows what closing it did. One test takes a
// table of modes through open, optional video and close. The other follows the watch button from
// its first press to the next opening.
TEST(ResultDialog, PaysByModeAndVideo) {
    struct Case {
        const char* name;
        bool isEarning, showGameOver, isWin, watched;
        const char* shown;
        int coinsAfter, scoreBeforeClose;
        bool resets;
    };
    // 100 coins in hand, a level score of 40, an offer of 40.
    const Case cases[] = {
        {"won level, no video", false, true, true, false, "ok 40", 100, 40, true},
        {"lost level, video", false, true, false, true, "ok 120", 220, 120, true},
        {"earnings, no video", true, false, false, false, "ok 40", 140, 40, false},
        {"earnings, video", true, false, false, true, "ok 120", 220, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureGame g;
        g.start();
        g.game().ButStartGame();
        g.game().myCoins = 100;
        g.game().myScore = 40;
        g.game().ShowWatchAd(40, c.isEarning, c.showGameOver, c.isWin);
        ASSERT_EQ(g.run("active @GameManager.boxWatchAd"), "ok 1");
        EXPECT_EQ(g.run("get BoxWatchAd.isWin"), c.isWin ? "ok true" : "ok false");
        // Calls the reward handler directly, so no video has to play. It triples the offer, 3 × 40
        // = 120. For a level result myScore rises to 120 as well, while for earnings it stays at
        // 40.
        if (c.watched) g.run("call BoxWatchAd.ResultWatchAd");
        EXPECT_EQ(g.run("text /Canvas/BoxWatchAd/Coins"), c.shown);
        EXPECT_EQ(g.game().myScore, c.scoreBeforeClose);
        ASSERT_EQ(g.run("click /Canvas/BoxWatchAd/ButClose"), "ok");
        EXPECT_EQ(g.game().myCoins, c.coinsAfter);
        EXPECT_EQ(g.run("active @GameManager.boxWatchAd"), "ok 0");
        // A level result ends in the menu with the score cleared; an earnings offer leaves the
        // running level and its 40 points alone.
        EXPECT_EQ(g.game().gameState, c.resets ? StatusGame::menu : StatusGame::play);
        EXPECT_EQ(g.game().myScore, c.resets ? 0 : 40);
    }
}

TEST(ResultDialog, WatchButtonWorksOncePerOpening) {
    FixtureGame g;
    g.start();
    g.game().ShowWatchAd(10, false, true, false);
    // Any value but score will do here, so that reading score afterwards proves the press set it.
    Modules::typeReward = TypeReward::doubleCoin;
    ASSERT_EQ(g.run("click /Canvas/BoxWatchAd/ButWatch"), "ok");
    EXPECT_EQ(Modules::typeReward, TypeReward::score);
    EXPECT_EQ(g.run("click /Canvas/BoxWatchAd/ButWatch").rfind("error", 0), 0u);
    EXPECT_EQ(g.run("get /Canvas/BoxWatchAd/ButWatch:Button.interactable"), "ok false");
    g.game().ShowWatchAd(10, false, true, false);
    EXPECT_EQ(g.run("get /Canvas/BoxWatchAd/ButWatch:Button.interactable"), "ok true");
    EXPECT_EQ(g.run("get BoxWatchAd.isWatched"), "ok false");
}

}  // namespace
