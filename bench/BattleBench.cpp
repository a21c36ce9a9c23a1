// A battle of N heroes against N enemies, headless, from the combat fixture templates: CPU time of
// the whole frame (update, draw list, end of frame) and per unit, the three apart, the update split
// into physics, every-frame steps (the units) and animation, and heap allocations per frame once
// the fight runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

#include "backends/headless/HeadlessRunner.h"
#include "battle/FightPools.h"
#include "battle/PlayerManager.h"
#include "game/GameManager.h"
#include "main/GameHost.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/DefaultSprites.h"
#include "platform/render/DrawList.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteAtlas.h"
#include "support/CountingAllocator.h"

namespace {

// Layers of the fixture templates: bodies 8 (heroes) and 9 (enemies), ranges 10 and 11.
void keepRangesFromPairingAmongThemselves(qb::World& world) {
    qb::PhysicsSpace& space = qb::PhysicsSystem::of(world).space();
    space.setLayerCollision(10, 10, false);
    space.setLayerCollision(10, 11, false);
    space.setLayerCollision(11, 11, false);
    space.setLayerCollision(10, 8, false);
    space.setLayerCollision(11, 9, false);
}

// Enemies in a unit's range at once on the grid below (its opposite and their neighbours).
constexpr size_t kTargetsInRange = 4;

// Pairs of a hero and an enemy 6 apart, facing each other, on a grid of columns 3 apart.
struct Battle {
    explicit Battle(int n)
        : host(quillbrook::HostConfig{QB_COMBAT_ASSETS, {}, 42, false, nullptr}), runner(host.world(), 1.0f / 60.0f) {
        host.startFile(std::string(QB_COMBAT_ASSETS) + "/scenes/battle.json");
        qb::World& world = host.world();
        keepRangesFromPairingAmongThemselves(world);
        runner.frame();
        GameManager::instane->gameState = StatusGame::play;
        if (GameManager::instane->damageShow)
            GameManager::instane->damageShow->addComponent<qb::test::DestroyAfterASecond>();
        qb::GameObject& heroTemplate = world.templateNamed("templates/hero_fighter.json");
        qb::GameObject& enemyTemplate = world.templateNamed("templates/enemy_fighter.json");
        int columns = 100;
        for (int i = 0; i < n; ++i) {
            float x = 3.0f * static_cast<float>(i % columns);
            float z = 12.0f * static_cast<float>(i / columns);
            heroes.push_back(world.spawn(heroTemplate, {x, 0, z}, qb::Quat::identity()).getComponent<PlayerManager>());
            enemies.push_back(
                world.spawn(enemyTemplate, {x, 0, z + 6}, qb::Quat::identity()).getComponent<PlayerManager>());
        }
        // The pools a level fills at its start, for this army: shots, effects and floating texts.
        FightPools pools;
        pools.AddUnit(*heroTemplate.getComponent<PlayerManager>(), static_cast<size_t>(n), kTargetsInRange);
        pools.AddUnit(*enemyTemplate.getComponent<PlayerManager>(), static_cast<size_t>(n), kTargetsInRange);
        pools.AddTexts(*GameManager::instane, 2 * static_cast<size_t>(n));
        pools.Warm(world);
        runner.frame();  // start steps: enemies draw their health and damage
        // A squad of the game's size: every hero hit sums the squad's health.
        for (int i = 0; i < std::min(n, 5); ++i)
            GameManager::instane->myPlayers.emplace_back(heroes[static_cast<size_t>(i)]);
        for (int i = 0; i < n; ++i) {
            // Nobody dies while measured, so every frame sees the whole army.
            for (PlayerManager* u : {heroes[i], enemies[i]}) {
                u->maxHealth = u->nowHealth = 1000000;
                u->myDamage = 10;
            }
            heroes[i]->SetAttack(enemies[i]);
            enemies[i]->SetAttack(heroes[i]);
        }
        runner.frames(120);  // the lines meet and the fight is on
    }

    // One unit in `every` strolls on its own circle of radius 1 around where it stood when the fight
    // began, a full turn every 2 s, phases spread so neighbours drift in and out of each other's range.
    void stroll(size_t every) {
        if (home.empty())
            for (size_t i = 0; i < heroes.size(); ++i)
                for (PlayerManager* u : {heroes[i], enemies[i]}) home.push_back(u->gameObject().position());
        for (size_t slot = 0; slot < home.size(); slot += every) {
            PlayerManager* u = slot % 2 ? enemies[slot / 2] : heroes[slot / 2];
            float angle = 3.14159265f * (clock + 0.37f * static_cast<float>(slot));
            u->gameObject().setPosition(home[slot] + qb::Vec3{std::cos(angle), 0, std::sin(angle)});
        }
        clock += 1.0f / 60.0f;
    }

    quillbrook::GameHost host;
    qb::HeadlessRunner runner;
    std::vector<PlayerManager*> heroes, enemies;
    std::vector<qb::Vec3> home;
    float clock = 0;
};

struct ThreadCpuClock {
    using time_point = double;
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};

// Frames measured per run: 240 unless QB_BATTLE_FRAMES names another count (2400 to count the
// allocations of a long fight).
int framesPerRun() {
    const char* text = std::getenv("QB_BATTLE_FRAMES");
    int frames = text ? std::atoi(text) : 0;
    return frames > 0 ? frames : 240;
}

// `strollEvery`: one unit in that many keeps walking; 0 for none. The whole frame is timed: the
// world's update, its draw list and its end (the deferred destruction), each also on its own.
void runBattle(benchmark::State& state, size_t strollEvery) {
    const int n = static_cast<int>(state.range(0));
    Battle battle(n);
    qb::World& world = battle.host.world();
    if (strollEvery) battle.stroll(strollEvery);  // sizes the home list before allocations are counted
    qb::PhaseTimes phases;
    world.setPhaseTimes(&phases);
    double update = 0, draw = 0, end = 0;
    long frames = 0;
    qb::SpriteAtlas atlas;
    qb::DefaultSprites::addTo(atlas);
    qb::SceneRenderer renderer(atlas);
    qb::DrawList list;
    // The draw list's room for the floating texts, as many as the pools hold.
    list.reserveTexts(2 * static_cast<size_t>(n) * FightPools::kTextsPerFighter);
    renderer.build(world, list);
    long allocationsBefore = qb::test::heapAllocations;
    qb::test::tracing = true;
    // CPU time of this thread: on a machine shared with other work it varies far less than the
    // wall clock, which also counts the time the thread waited for a core.
    using Clock = ThreadCpuClock;
    auto seconds = [](Clock::time_point from, Clock::time_point to) { return to - from; };
    for (auto _ : state) {
        if (strollEvery) battle.stroll(strollEvery);  // untimed: stands in for the units' own steering
        const auto start = Clock::now();
        world.update(battle.runner.frameTime());
        const auto updated = Clock::now();
        renderer.build(world, list);
        const auto drawn = Clock::now();
        world.endFrame();
        const auto ended = Clock::now();
        update += seconds(start, updated);
        draw += seconds(updated, drawn);
        end += seconds(drawn, ended);
        ++frames;
    }
    qb::test::tracing = false;
    // Taken before the counters are written: each one is a node of the benchmark's own map.
    const long allocations = qb::test::heapAllocations - allocationsBefore;
    world.setPhaseTimes(nullptr);
    const double perFrame = 1e3 / static_cast<double>(frames);
    const double whole = update + draw + end;
    state.counters["frame_ms"] = whole * perFrame;
    state.counters["unit_ns"] = whole * 1e6 * perFrame / (2.0 * n);
    state.counters["update_ms"] = update * perFrame;
    state.counters["draw_ms"] = draw * perFrame;
    state.counters["end_ms"] = end * perFrame;
    state.counters["physics_ms"] = phases.physics * perFrame;
    state.counters["units_ms"] = phases.updates * perFrame;
    state.counters["anim_ms"] = phases.animation * perFrame;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    long shots = 0;
    for (PlayerManager* h : battle.heroes) shots += h->nowHealth < 1000000;
    state.counters["heroes_hit"] = static_cast<double>(shots);
}

// Once engaged nobody moves: the physics can reuse the previous step's pairs.
void BM_Battle(benchmark::State& state) { runBattle(state, 0); }
// Every unit keeps walking: every volume moves every step.
void BM_BattleMoving(benchmark::State& state) { runBattle(state, 1); }
// One unit in ten keeps walking: the physics queries only the volumes that moved.
void BM_BattleStrolling(benchmark::State& state) { runBattle(state, 10); }

// The same squad sizes and sampling for the three. Repetitions come from the command line
// (`--benchmark_repetitions=5` in scripts/bench); only their aggregates are reported.
void squadSizes(benchmark::internal::Benchmark* b) {
    for (int units : {10, 100, 1000, 5000, 10000}) b->Arg(units);
    b->Iterations(framesPerRun())->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Battle)->Apply(squadSizes);
BENCHMARK(BM_BattleMoving)->Apply(squadSizes);
BENCHMARK(BM_BattleStrolling)->Apply(squadSizes);

}  // namespace
