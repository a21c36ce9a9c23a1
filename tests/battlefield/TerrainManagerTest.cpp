// The battlefield: environment, towers, the enemy wave and the win test.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "battlefield/TerrainManager.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;

namespace {

// Each test gets its own started game, so kills, level changes and cleared towers never leak into
// the next one. The tests call TerrainManager's steps directly or let game time pass, then read
// its counters and the scene. Enemies and their spawn effects are both children of the spawn
// point, so its child count shows whether there is room as well as what has been spawned.
// Destroyed objects leave their parent only at the end of a frame, which is why a frame is stepped
// between clearing a point and refilling or counting it.
class Battlefield : public ::testing::Test {
protected:
    FixtureGame g;
    // Members initialise in declaration order: this one must stay after g and before the lookups
    // below, so that they run on a started game.
    FixtureGame& started = g.start();
    TerrainManager& terrain = g.get<TerrainManager>("/Terrain");
    qb::GameObject& spawn = g.at("/Spawns/S0");

    void clearTowers() {
        for (const char* p : {"/Towers/T0", "/Towers/T1", "/Towers/T2"})
            for (qb::GameObject* c : g.at(p).children()) g.world().destroy(*c);
        g.frame();
    }
    qb::GameObject& placeTower(const char* point) {
        return g.world().spawn(g.world().templateNamed("templates/tower.json"), g.at(point));
    }
    PlayerManager* enemyAt(size_t i) {
        qb::GameObject* c = spawn.child(i);
        return c ? c->getComponent<PlayerManager>() : nullptr;
    }
};

TEST_F(Battlefield, WaveSizeFollowsThePlayerLevel) {
    const std::pair<int, int> sizes[] = {{1, 2}, {2, 4}, {3, 8}, {4, 12}, {5, 12}, {6, 20}, {10, 20}};
    for (auto [level, size] : sizes) {
        g.game().myLevel = level;
        terrain.CreateEnviroment();
        terrain.CreateEnemys();
        EXPECT_EQ(terrain.waveSize(), size) << "level " << level;
    }
    // Levels 11 to 70 lie beyond the fixed sizes, so each call draws its size. Sixty draws make it
    // very unlikely that a working draw shows one value only.
    std::set<int> drawn;
    for (int i = 0; i < 60; ++i) {
        g.game().myLevel = 11 + i;
        terrain.CreateEnemys();
        drawn.insert(terrain.waveSize());
    }
    EXPECT_GE(*drawn.begin(), 10);
    EXPECT_LE(*drawn.rbegin(), 14) << "the upper bound is excluded";
    EXPECT_GT(drawn.size(), 1u);
    terrain.enemyEachLevel = {9.5f, 10.5f};  // rounded to 10 and 10: the lower bound
    terrain.CreateEnemys();
    EXPECT_EQ(terrain.waveSize(), 10);
}

TEST_F(Battlefield, FullSpawnPointIsSkippedUntilSomethingLeavesIt) {
    // Level 2 asks for four enemies, so a count that stops at 2 is due to the full point and not
    // to a finished wave.
    g.game().myLevel = 2;
    terrain.CreateEnemys();
    g.frame();
    EXPECT_EQ(spawn.childCount(), 2u) << "enemy and spawn effect";
    EXPECT_EQ(terrain.spawnedCount(), 1);
    g.wait(1.875);  // ticks at 0.75 and 1.5 find two children
    EXPECT_EQ(terrain.spawnedCount(), 1);
    EXPECT_EQ(spawn.childCount(), 1u) << "the effect expired after 2 s";
    g.wait(0.375);  // tick at 2.25 accepts a second enemy
    EXPECT_EQ(terrain.spawnedCount(), 2);
    g.wait(2.5);  // both enemies stand there: skipped although the effect is gone
    EXPECT_EQ(spawn.childCount(), 2u);
    EXPECT_EQ(terrain.spawnedCount(), 2);
}

TEST_F(Battlefield, EnemyTemplatesAreGatedByThePlayerLevel) {
    for (int level : {1, 2, 3}) {
        std::set<std::string> names;
        g.game().myLevel = level;
        // The name sets must match exactly, so at level 3 both templates have to turn up; a few
        // spawns could miss one by chance.
        for (int i = 0; i < 30; ++i) {
            terrain.CreateEnviroment();
            g.frame();  // the cleared point empties at the end of the frame
            terrain.CreateEnemys();
            g.frame();
            names.insert(spawn.child(0)->name());
        }
        std::set<std::string> expected =
            level < 3 ? std::set<std::string>{"Enemy"} : std::set<std::string>{"Enemy", "EnemyL3"};
        EXPECT_EQ(names, expected) << "level " << level;
    }
}

TEST_F(Battlefield, NewEnemyGoesForTheNearestLivingHeroByX) {
    // Heroes stand at x = -4, 2 and 6, the spawn point at x = 4.
    auto spawnOne = [&] {
        // No frame follows CreateEnemys here, so the target read is the one given at spawning,
        // before the enemy's own update could choose another. The old enemy is gone after the
        // frame above it.
        terrain.CreateEnviroment();
        g.frame();
        terrain.CreateEnemys();
        PlayerManager* enemy = nullptr;
        for (qb::GameObject* c : spawn.children())
            if (!c->isPendingDestroy() && c->getComponent<PlayerManager>()) enemy = c->getComponent<PlayerManager>();
        return enemy->lookTarget();
    };
    // Distances in x from the spawn point are 8, 2 and 2, so heroes 1 and 2 tie.
    EXPECT_EQ(spawnOne(), &g.hero(1)) << "a tie keeps the earlier hero";
    g.hero(1).SetHealth(-100000);
    EXPECT_EQ(spawnOne(), &g.hero(2));
    g.hero(2).SetHealth(-100000);
    g.hero(0).SetHealth(-100000);
    EXPECT_EQ(spawnOne(), &g.hero(0)) << "nobody alive: the first hero";
}

TEST_F(Battlefield, IdleHeroesAreSentAtTheFirstStandingTower) {
    clearTowers();
    qb::GameObject& first = placeTower("/Towers/T0");
    // T1 stays empty, so once T0 falls the search has to pass over two empty points to reach T2.
    qb::GameObject& last = placeTower("/Towers/T2");
    g.frame();
    ASSERT_EQ(g.run("call TerrainManager.CheckBuildings"), "ok");
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(g.hero(i).lookTarget(), first.getComponent<PlayerManager>());
    g.world().destroy(first);
    g.frame();
    g.run("call TerrainManager.CheckBuildings");
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(g.hero(i).lookTarget(), last.getComponent<PlayerManager>());
    EXPECT_EQ(g.game().gameState, StatusGame::menu) << "a tower stands: no win";
}

TEST_F(Battlefield, WinIsReportedOnceAfterTheLastRemoval) {
    clearTowers();
    g.game().ButStartGame();
    terrain.CreateEnemys();  // level 1: two enemies, the second at 2.25 s
    g.wait(3);
    ASSERT_EQ(terrain.spawnedCount(), 2);
    std::vector<PlayerManager*> enemies;
    for (qb::GameObject* c : spawn.children())
        if (auto* u = c->getComponent<PlayerManager>()) enemies.push_back(u);
    ASSERT_EQ(enemies.size(), 2u);
    // Killing starts only after the units are collected, which keeps the walk over the children
    // apart from anything a death changes.
    for (PlayerManager* e : enemies) e->SetHealth(-100000);
    g.wait(1.375);  // dead, not yet removed: the point still counts
    EXPECT_EQ(g.game().gameState, StatusGame::play);
    g.wait(2);
    EXPECT_EQ(spawn.childCount(), 0u);
    EXPECT_EQ(g.game().gameState, StatusGame::over);
    EXPECT_EQ(g.game().myLevel, 2);
    // A second win report would raise the level again, so a level still at 2 shows there was just
    // one.
    g.wait(5);
    EXPECT_EQ(g.game().myLevel, 2);
    EXPECT_FALSE(g.pending(terrain, "CheckBuildings"));
}

TEST_F(Battlefield, WithoutBuildingsTheTowerPointsAreNeverTouched) {
    clearTowers();
    // One occupied point between two empty ones shows both sides: nothing is built on T0 or T2,
    // and the tower on T1 is neither removed nor doubled.
    placeTower("/Towers/T1");
    terrain.haveBuilding = false;
    for (int i = 0; i < 20; ++i) terrain.CreateBuildings();
    g.frame();
    EXPECT_EQ(g.at("/Towers/T0").childCount() + g.at("/Towers/T2").childCount(), 0u);
    EXPECT_EQ(g.at("/Towers/T1").childCount(), 1u);
}

TEST_F(Battlefield, EnvironmentIsOneSceneryTurnedByQuarterTurns) {
    std::set<int> yaws;
    std::set<float> mirrors;
    for (int i = 0; i < 40; ++i) {
        terrain.CreateEnviroment();
        int active = 0;
        for (qb::GameObject* e : g.at("/Env").children()) {
            if (!e->activeSelf()) continue;
            ++active;
            // The turned forward axis gives the yaw: (1, 0, 0) is 90 degrees, quarter 1. A y near
            // 0 rules out any tilt.
            qb::Vec3 forward = e->localRotation() * qb::Vec3{0, 0, 1};
            float yaw = std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f;
            int quarter = static_cast<int>(std::lround(yaw / 90.0f));
            EXPECT_NEAR(yaw, 90.0f * static_cast<float>(quarter), 1e-3f);
            EXPECT_NEAR(forward.y, 0.0f, 1e-6f);
            // Brings equal headings together: -90 degrees is quarter -1 and becomes 3, while 180
            // and -180 both become 2.
            yaws.insert((quarter + 4) % 4);
            qb::Vec3 scale = e->localScale();
            EXPECT_TRUE(scale.x == 1 && scale.y == 1 && std::fabs(scale.z) == 1);
            mirrors.insert(scale.z);
        }
        EXPECT_EQ(active, 1);
    }
    EXPECT_EQ(yaws.size(), 4u);
    EXPECT_EQ(mirrors.size(), 2u);
}

TEST_F(Battlefield, ResetDuringAWaveCancelsIt) {
    // Level 3 asks for eight enemies, so the wave is still unfinished when the reset comes after
    // one second.
    g.game().myLevel = 3;
    g.game().ButStartGame();
    terrain.CreateEnemys();
    g.wait(1);
    ASSERT_GT(spawn.childCount(), 0u);
    g.game().ResetGame();
    g.frame();
    EXPECT_EQ(spawn.childCount(), 0u);
    EXPECT_FALSE(g.pending(terrain, "CheckCreateEnemy"));
    EXPECT_FALSE(g.pending(terrain, "CheckBuildings"));
    // Ticks come every 0.75 s, so ten seconds would let a surviving wave timer fire many times.
    g.wait(10);
    EXPECT_EQ(spawn.childCount(), 0u);
    EXPECT_EQ(terrain.spawnedCount(), 0);
}

}  // namespace
