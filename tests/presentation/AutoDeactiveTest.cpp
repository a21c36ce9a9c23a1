// Hiding an object a fixed time after each activation.
#include <gtest/gtest.h>

#include "presentation/AutoDeactive.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;

namespace {

FixtureOptions scene() {
    FixtureOptions o;
    o.scene = "autodeactive.json";
    return o;
}

TEST(AutoDeactive, DoesNothingUnlessRunOnStart) {
    FixtureGame g(scene());
    g.start();
    qb::GameObject& never = g.at("/Never");
    g.wait(5);
    // Switching it off and on gives a fresh activation, so the second wait covers a later
    // activation as well as the one at scene start.
    never.setActive(false);
    never.setActive(true);
    g.wait(5);
    EXPECT_TRUE(never.activeSelf());
}

TEST(AutoDeactive, QuickReactivationKeepsTheEarlierCall) {
    FixtureGame g(scene());
    g.start();  // activated at 0 (due at 1), then one frame: 0.125
    qb::GameObject& banner = g.at("/Banner");
    g.wait(0.375);
    banner.setActive(false);
    banner.setActive(true);  // due at 1.5 as well
    // Reaches 0.5 + 0.375 = 0.875, one 0.125 frame short of the first deadline.
    g.wait(0.375);
    EXPECT_TRUE(banner.activeSelf());
    g.wait(0.125);
    EXPECT_FALSE(banner.activeSelf()) << "hidden 1 s after the first activation";
    // Reactivated at 1.0, yet the call made at 0.5 is still pending and hides it at 1.5, well
    // before this activation's own second is up.
    banner.setActive(true);
    g.wait(0.375);
    EXPECT_TRUE(banner.activeSelf());
    g.wait(0.125);
    EXPECT_FALSE(banner.activeSelf()) << "the second call still ran, only 0.5 s after the latest activation";
}

}  // namespace
