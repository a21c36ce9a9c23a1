// A running fight allocates nothing once its spawn pools have warmed up: twenty fighters a side
// from the combat fixtures shooting at each other (projectiles, floating texts, impacts), the draw
// list built every frame, heap allocations counted by a replaced global operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "backends/headless/HeadlessRunner.h"
#include "battle/PlayerManager.h"
#include "game/GameManager.h"
#include "main/GameHost.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/DefaultSprites.h"
#include "platform/render/DrawList.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteAtlas.h"
#include "support/CountingAllocator.h"

namespace {

TEST(FightAllocations, NoneInAFightOnceItsPoolsHaveWarmedUp) {
    const std::filesystem::path assets = std::filesystem::path(QB_TEST_SCENES_DIR) / "combat_assets";
    quillbrook::GameHost host(quillbrook::HostConfig{assets, {}, 7, false, nullptr});
    qb::HeadlessRunner runner(host.world(), 1.0f / 60.0f);
    host.startFile(assets / "scenes" / "battle.json");
    runner.frame();
    qb::World& world = host.world();
    GameManager& game = *GameManager::instane;
    game.gameState = StatusGame::play;
    ASSERT_TRUE(game.damageShow);
    game.damageShow->addComponent<qb::test::DestroyAfterASecond>();

    std::vector<PlayerManager*> heroes, enemies;
    for (int i = 0; i < 20; ++i) {
        const float x = 3.0f * static_cast<float>(i);
        heroes.push_back(
            world.spawn(world.templateNamed("templates/hero_fighter.json"), {x, 0, 0}, qb::Quat::identity())
                .getComponent<PlayerManager>());
        enemies.push_back(
            world.spawn(world.templateNamed("templates/enemy_fighter.json"), {x, 0, 6}, qb::Quat::identity())
                .getComponent<PlayerManager>());
    }
    runner.frame();
    for (int i = 0; i < 20; ++i) {
        for (PlayerManager* u : {heroes[i], enemies[i]}) u->maxHealth = u->nowHealth = 1000000;  // nobody dies
        heroes[i]->SetAttack(enemies[i]);
        enemies[i]->SetAttack(heroes[i]);
    }

    qb::SpriteAtlas atlas;
    qb::DefaultSprites::addTo(atlas);
    qb::SceneRenderer renderer(atlas);
    qb::DrawList list;
    auto frame = [&] {
        world.update(runner.frameTime());
        renderer.build(world, list);
        world.endFrame();
    };
    for (int i = 0; i < 300; ++i) frame();  // the lines meet; shots, texts and impacts come and go

    const int hitBefore = heroes[0]->nowHealth;
    const long before = qb::test::heapAllocations;
    for (int i = 0; i < 300; ++i) frame();
    const long made = qb::test::heapAllocations - before;
    EXPECT_LT(heroes[0]->nowHealth, hitBefore) << "the fight goes on while counted";
    EXPECT_EQ(made, 0) << made << " heap allocations in 300 frames of a running fight";
}

}  // namespace
