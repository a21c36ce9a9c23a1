// Loot that falls: pushed down every physics step, it sounds only when it lands on the road and
// only while the game's sound is on.
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "presentation/ItemManager.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;

namespace {

FixtureOptions lootDrop() {
    FixtureOptions o;
    o.assets = std::filesystem::path(QB_TEST_SCENES_DIR) / "meta_assets";
    o.scene = "meta_assets/loot_drop.json";
    return o;
}

size_t clicks(FixtureGame& g) { return static_cast<qb::RecordingAudioDevice&>(g.host().audio()).playCount("click"); }

TEST(LootDrop, TheDownwardPushMovesTheLootAndSetHeavySetsItsSize) {
    FixtureGame g(lootDrop());
    g.start();
    g.wait(0.5);
    // No gravity on the bodies: only the push moves them. The road's loot has landed; the rock's,
    // without weight, has only drifted sideways.
    EXPECT_LT(g.at("/LootOnRoad").position().y, 1.0f);
    EXPECT_FLOAT_EQ(g.at("/LootOnRock").position().y, 3.0f);
    EXPECT_GT(g.at("/LootOnRock").position().x, 20.0f);
    g.get<ItemManager>("/LootOnRock").SetHeavy(200);
    g.wait(1);
    EXPECT_LT(g.at("/LootOnRock").position().y, 1.0f);
}

TEST(LootDrop, OnlyTheRoadMakesItSoundAndOnlyWithTheSoundOn) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        FixtureGame g(lootDrop());
        g.start();
        g.game().sound = sound;
        g.get<ItemManager>("/LootOnRock").SetHeavy(200);
        size_t before = clicks(g);
        g.wait(2);
        // Both land; only the one over the road (tagged "OnRoad") sounds, and only once.
        ASSERT_LT(g.at("/LootOnRoad").position().y, 1.0f);
        ASSERT_LT(g.at("/LootOnRock").position().y, 1.0f);
        EXPECT_EQ(clicks(g) - before, sound == 1 ? 1u : 0u);
    }
}

}  // namespace
