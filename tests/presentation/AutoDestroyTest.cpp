// Removing an object a time after it was asked to, and the floating text that relies on it.
#include <gtest/gtest.h>

#include <algorithm>

#include "backends/headless/HeadlessRunner.h"
#include "main/GameHost.h"
#include "platform/ui/Widgets.h"
#include "presentation/AutoDestroy.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;

namespace {

FixtureOptions scene() {
    FixtureOptions o;
    o.scene = "autodestroy.json";
    return o;
}

// Looks the path up afresh on each call, so no reference to an object that may already be
// destroyed is held.
bool alive(FixtureGame& g) { return g.world().findPath("/Crate") != nullptr; }

TEST(AutoDestroy, RemovesItsObjectWhenTheTimeIsUp) {
    FixtureGame g(scene());
    g.start();
    g.get<AutoDestroy>("/Crate").CallStart(1);
    g.wait(0.875);
    EXPECT_TRUE(alive(g));
    // Brings the total to 0.875 + 0.125 = 1, exactly the delay asked for.
    g.wait(0.125);
    EXPECT_FALSE(alive(g));
}

TEST(AutoDestroy, StopDestroyCancelsEveryPendingStart) {
    FixtureGame g(scene());
    g.start();
    AutoDestroy& timer = g.get<AutoDestroy>("/Crate");
    timer.CallStart(1);
    timer.CallStart(2);
    timer.StopDestroy();
    // Outlasts both delays, so a start that survived the stop would show.
    g.wait(3);
    EXPECT_TRUE(alive(g));
}

TEST(AutoDestroy, TheEarlierOfTwoStartsWins) {
    FixtureGame g(scene());
    g.start();
    AutoDestroy& timer = g.get<AutoDestroy>("/Crate");
    timer.CallStart(2);
    // The shorter delay is asked for second, so a timer that kept just its first request would
    // leave the crate standing at 0.5.
    timer.CallStart(0.5f);
    g.wait(0.5);
    EXPECT_FALSE(alive(g));
}

// The kill and damage numbers are spawned by the thousand in a long run; each copy must go.
TEST(FloatingText, RemovesItselfAfterItsRise) {
    quillbrook::HostConfig config;
    config.assets = QB_ASSETS_DIR;
    quillbrook::GameHost host(std::move(config));
    qb::World& world = host.world();
    qb::HeadlessRunner runner(world, 0.125f);
    const qb::GameObject& original = world.templateNamed("templates/fx_text.json");
    // Asserted rather than expected, because the next check dereferences this child.
    ASSERT_NE(original.child(0), nullptr);
    EXPECT_NE(original.child(0)->getComponent<qb::Text3D>(), nullptr)
        << "the game writes into the first child's 3D text";
    for (int i = 0; i < 3; ++i) world.spawn(original, {0, 0, 0}, qb::Quat::identity());
    // Counts by name among the world's roots and reads the list anew on each call, so it follows
    // copies as they come and go.
    auto copies = [&] {
        return std::count_if(world.roots().begin(), world.roots().end(),
                             [](const qb::GameObject* o) { return o->name() == "FloatingText"; });
    };
    runner.frame();
    EXPECT_EQ(copies(), 3);
    // Ten frames of 0.125 s have then run since the spawn, so each copy has to be gone within 1.25
    // s.
    runner.frames(9);
    EXPECT_EQ(copies(), 0);
}

}  // namespace
