// The win/lose panel: colour, caption, button and a saved profile.
#include <gtest/gtest.h>

#include "meta/BoxGameOver.h"
#include "platform/ui/Widgets.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;

namespace {

TEST(WinLosePanel, ShowsTheResultAndSavesTheProfile) {
    // Each result gets a new game, so nothing switched on by the win can still be on for the loss.
    for (bool win : {true, false}) {
        SCOPED_TRACE(win);
        FixtureGame g;
        g.start();
        g.game().myScore = 33;
        g.game().AddCoins(12);
        ASSERT_EQ(g.run(std::string("call BoxGameOver.CallStart ") + (win ? "true" : "false")), "ok");
        EXPECT_EQ(g.run("text /Canvas/BoxGameOver/Score"), "ok 33");
        // Green stands for a win and red for a loss, both fully opaque.
        qb::Color expected = win ? qb::Color{0, 1, 0, 1} : qb::Color{1, 0, 0, 1};
        EXPECT_EQ(g.get<qb::Image>("/Canvas/BoxGameOver").color, expected);
        const char* on = win ? "ok 1" : "ok 0";
        const char* off = win ? "ok 0" : "ok 1";
        // The panel is switched on by hand so that a hidden parent cannot affect what its children
        // report.
        g.at("/Canvas/BoxGameOver").setActive(true);
        EXPECT_EQ(g.run("active /Canvas/BoxGameOver/Win"), on);
        EXPECT_EQ(g.run("active /Canvas/BoxGameOver/Continue"), on);
        EXPECT_EQ(g.run("active /Canvas/BoxGameOver/Lose"), off);
        EXPECT_EQ(g.run("active /Canvas/BoxGameOver/GoHome"), off);
        // The 12 coins are in the store although the test itself never asks for a save.
        EXPECT_EQ(g.run("store get MyCoins"), "ok 12");
    }
}

}  // namespace
