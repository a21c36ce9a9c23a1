// The precision bar: a sweeping marker whose stop position gives the level's bonus percentage.
#include <gtest/gtest.h>

#include "meta/PrecisionManager.h"
#include "platform/ui/Widgets.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;

namespace {

// Chooses the frame length, which sets how far the marker moves in one step: at 0.5 s a single
// step reaches the end of the bar, at 0.0625 s it takes two from the middle. Starting a level puts
// the marker in the middle, frames sweep it back and forth, and the first tap stops it and settles
// percentNow and the bonus damage. The tests tap through the button or call TapSelect directly,
// then read the bar, its texts and the game.
FixtureOptions withFrame(float seconds) {
    FixtureOptions o;
    o.frameTime = seconds;
    return o;
}

TEST(PrecisionBar, MapsThePositionToAPercentage) {
    struct Case {
        const char* value;
        int maxPercent;
        const char* percent;
    };
    // The percentage peaks in the middle and falls evenly to 0 at both ends, so 0.25 and 0.75 give
    // half the maximum: 15 of 30. Half of 5 is 2.5, which is cut to 2 on either side.
    const Case cases[] = {{"0", 30, "ok 0"}, {"0.25", 30, "ok 15"}, {"0.5", 30, "ok 30"}, {"0.75", 30, "ok 15"},
                          {"1", 30, "ok 0"}, {"0.25", 5, "ok 2"},   {"0.75", 5, "ok 2"}};
    FixtureGame g;
    g.start();
    for (const Case& c : cases) {
        g.run("set PrecisionManager.maxPercent " + std::to_string(c.maxPercent));
        EXPECT_EQ(g.run(std::string("call PrecisionManager.ChangeValueToPercent ") + c.value), c.percent)
            << c.value << " of " << c.maxPercent;
    }
}

TEST(PrecisionBar, LongFramesBounceAtTheEndsAndNeverLeaveTheBar) {
    FixtureGame g(withFrame(0.5f));
    g.start();
    g.game().ButStartGame();
    EXPECT_EQ(g.run("text /Canvas/PrecisionBar/Percent"), "ok 30%");
    auto& bar = g.get<PrecisionManager>("/Canvas/PrecisionBar");
    auto& slider = g.get<qb::Slider>("/Canvas/PrecisionBar/Slider");
    // A step that would overshoot stops at the end and drops the remainder, so every long frame
    // lands exactly on 1 or 0 and turns the direction round.
    const std::pair<float, int> expected[] = {{1, -1}, {0, 1}, {1, -1}};
    for (auto [value, direction] : expected) {
        g.frame();
        EXPECT_EQ(slider.value(), value);
        EXPECT_EQ(bar.direct, direction);
        EXPECT_EQ(g.run("text /Canvas/PrecisionBar/Percent"), "ok 0%");
    }
}

// The headline asks for the tap while the marker runs and tells the bonus won once it stops,
// however often a level starts.
TEST(PrecisionBar, TheHeadlineTellsTheBonusWonAfterTheTapAndAsksAgainAtTheNextLevel) {
    FixtureGame g;
    g.start();
    for (double sweep : {0.25, 0.5}) {
        g.game().ButStartGame();
        EXPECT_EQ(g.run("text /Canvas/PrecisionBar/Caption"), "ok TAP!");
        g.wait(sweep);
        ASSERT_EQ(g.run("click /Canvas/PrecisionBar/Tap"), "ok");
        std::string percent = std::to_string(g.get<PrecisionManager>("/Canvas/PrecisionBar").percentNow);
        EXPECT_EQ(g.run("text /Canvas/PrecisionBar/Caption"), "ok +" + percent + "% DAMAGE");
        EXPECT_EQ(g.run("text /Canvas/PrecisionBar/Percent"), "ok " + percent + "%");
        g.game().ShowGameOver(false);
        g.game().ResetGame();
    }
}

TEST(PrecisionBar, OnlyTheFirstOfTwoTapsCounts) {
    FixtureGame g;
    g.start();
    g.game().ButStartGame();
    g.wait(0.25);
    ASSERT_EQ(g.run("click /Canvas/PrecisionBar/Tap"), "ok");
    int percent = g.get<PrecisionManager>("/Canvas/PrecisionBar").percentNow;
    g.game().bonusDamage = -1;  // a second pass would overwrite it
    g.wait(1);
    EXPECT_EQ(g.run("click /Canvas/PrecisionBar/Tap"), "ok");
    EXPECT_EQ(g.get<PrecisionManager>("/Canvas/PrecisionBar").percentNow, percent) << "the marker stays stopped";
    // The two waits of 1 s make 2 s since the first tap. Had the second tap restarted the delay,
    // the bar would still be active here.
    g.wait(1);
    EXPECT_EQ(g.run("active @GameManager.precisionBar"), "ok 0") << "the wave starts 2 s after the first tap";
}

TEST(PrecisionBar, TapBeforeTheStartDoesNothing) {
    FixtureGame g;
    g.start();
    // A tap that counted would set the bonus anew, so the 7 surviving shows that this one was
    // ignored.
    g.game().bonusDamage = 7;
    EXPECT_EQ(g.run("call PrecisionManager.TapSelect"), "ok");
    EXPECT_EQ(g.game().bonusDamage, 7);
    EXPECT_FALSE(g.pending(g.game(), "StartCreateEnemy"));
}

TEST(PrecisionBar, NextLevelLeavesTheMiddleInTheLastDirection) {
    FixtureGame g(withFrame(0.0625f));
    g.start();
    g.game().ButStartGame();
    auto& bar = g.get<PrecisionManager>("/Canvas/PrecisionBar");
    auto& slider = g.get<qb::Slider>("/Canvas/PrecisionBar/Slider");
    g.frames(2);  // 0.5 + 0.625 runs into the end and turns back
    ASSERT_EQ(bar.direct, -1);
    // Both calls follow each other without a frame between them. CallStart puts the marker back to
    // 0.5 but keeps direct at -1, so the next frame moves it below the middle.
    bar.TapSelect();
    bar.CallStart();
    EXPECT_EQ(slider.value(), 0.5f);
    EXPECT_EQ(bar.direct, -1);
    g.frame();
    EXPECT_LT(slider.value(), 0.5f);
}

}  // namespace
