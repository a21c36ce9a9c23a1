// The double-coins bonus: 300 s of frame time from a watched video.
#include <gtest/gtest.h>

#include "meta/ButtonWatchX2.h"
#include "platform/ui/Widgets.h"
#include "services/Modules.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;

namespace {

// Fixes the frame at half a second, which a float holds exactly, so the bonus time adds up without
// rounding and the tests can name the frame in which it ends. They begin the bonus with StartRun,
// move time on by frames or by wait, and read runCooldown, isXCoins and the gauge. runCooldown
// counts up: below 300 the bonus is running, at 300 it is over and the button is ready again.
FixtureOptions halfSecondFrames() {
    FixtureOptions o;
    o.frameTime = 0.5f;
    return o;
}

TEST(DoubleCoins, StartsReadyAndRunsOutInTheFrameThatReachesTheCooldown) {
    FixtureGame g(halfSecondFrames());
    g.start();
    auto& button = g.get<ButtonWatchX2>("/Canvas/WatchX2");
    auto& gauge = g.get<qb::Image>("/Canvas/WatchX2/Gauge");
    EXPECT_FALSE(button.isXCoins);
    EXPECT_EQ(gauge.fillAmount, 1.0f);
    EXPECT_EQ(button.runCooldown, 300.0f);

    ASSERT_EQ(g.run("click /Canvas/WatchX2"), "ok");
    EXPECT_EQ(Modules::typeReward, TypeReward::doubleCoin);
    Modules::typeReward = TypeReward::score;

    g.run("call ButtonWatchX2.StartRun");
    EXPECT_EQ(gauge.fillAmount, 0.0f);
    // 300 frames of 0.5 s make 150 s, half of the cooldown, so the gauge reads 0.5. The 299 frames
    // further down reach 299.5 s, and one more makes 300.
    g.frames(300);
    EXPECT_EQ(gauge.fillAmount, 0.5f);
    ASSERT_EQ(g.run("click /Canvas/WatchX2"), "ok");
    EXPECT_EQ(Modules::typeReward, TypeReward::score) << "a click while the bonus runs changes nothing";
    g.frames(299);
    EXPECT_TRUE(button.isXCoins);
    g.frame();
    EXPECT_FALSE(button.isXCoins);
    EXPECT_EQ(gauge.fillAmount, 1.0f);
}

TEST(DoubleCoins, KeepsCountingWhileTheButtonIsHidden) {
    FixtureGame g(halfSecondFrames());
    g.start();
    auto& button = g.get<ButtonWatchX2>("/Canvas/WatchX2");
    button.StartRun();
    g.frame();
    EXPECT_EQ(button.runCooldown, 0.5f);
    // The menu: the button's form is hidden and its every-frame step does not run.
    g.at("/Canvas/WatchX2").setActive(false);
    g.wait(200);
    g.at("/Canvas/WatchX2").setActive(true);
    // One frame of 0.5 s before hiding plus 200 hidden seconds. The 99 s that follow bring it to
    // 299.5, one frame short of the end.
    EXPECT_EQ(button.runCooldown, 200.5f);
    EXPECT_TRUE(button.isXCoins);
    g.wait(99);
    EXPECT_TRUE(button.isXCoins);
    g.frame();
    EXPECT_EQ(button.runCooldown, 300.0f);
    EXPECT_FALSE(button.isXCoins);
}

TEST(DoubleCoins, ABonusThatRanOutWhileHiddenIsOverWhenShownAgain) {
    FixtureGame g(halfSecondFrames());
    g.start();
    auto& button = g.get<ButtonWatchX2>("/Canvas/WatchX2");
    button.StartRun();
    g.at("/Canvas/WatchX2").setActive(false);
    g.wait(400);
    g.at("/Canvas/WatchX2").setActive(true);
    // No frame runs between showing the button and these checks, so the end of the bonus must
    // already be settled by then.
    EXPECT_FALSE(button.isXCoins);
    EXPECT_EQ(g.get<qb::Image>("/Canvas/WatchX2/Gauge").fillAmount, 1.0f);
}

}  // namespace
