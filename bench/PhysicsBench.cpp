// Physics step cost for a battle of N units: each a kinematic body with a solid capsule and a
// range trigger sphere; two sides on their own layers walk slowly toward each other.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/physics/PhysicsSpace.h"
#include "platform/random/Random.h"

namespace {

// Counts heap allocations so the figures show whether a warmed-up step allocates.
std::atomic<long> allocations{0};

}  // namespace

// All kept out of line: once inlined, GCC takes the malloc/free pair for a new/delete mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace qb;

constexpr float kDt = 0.02f;
constexpr float kHalfField = 100.0f;  // 200 x 200 units
constexpr float kSpeed = 1.0f;        // units per second

struct Unit {
    BodyId body;
    VolumeId capsule;
    VolumeId range;
    Vec3 position;
    float direction;
};

struct Battle {
    PhysicsSpace space;
    std::vector<Unit> units;

    Battle(int count, bool sideLayers) {
        // Layers: 0 side A bodies, 1 side A ranges, 2 side B bodies, 3 side B ranges.
        if (sideLayers) {
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b) space.setLayerCollision(a, b, false);
            space.setLayerCollision(0, 2, true);
            space.setLayerCollision(1, 2, true);
            space.setLayerCollision(3, 0, true);
        }
        Random random(7);
        for (int i = 0; i < count; ++i) {
            bool sideA = i % 2 == 0;
            Unit u;
            u.direction = sideA ? 1.0f : -1.0f;
            float x = sideA ? random.range(-kHalfField, -5.0f) : random.range(5.0f, kHalfField);
            u.position = {x, 0, random.range(-kHalfField, kHalfField)};
            u.body = space.addBody(u.position);
            space.setKinematic(u.body, true);
            VolumeDesc capsule;
            capsule.shape = ShapeKind::capsule;
            capsule.radius = 0.5f;
            capsule.height = 2;
            capsule.center = {0, 1, 0};
            capsule.layer = sideA ? 0 : 2;
            capsule.body = u.body;
            capsule.userValue = static_cast<uint64_t>(i) * 2;
            u.capsule = space.add(capsule);
            VolumeDesc range;
            range.radius = random.range(4.0f, 6.0f);
            range.trigger = true;
            range.layer = sideA ? 1 : 3;
            range.body = u.body;
            range.userValue = static_cast<uint64_t>(i) * 2 + 1;
            u.range = space.add(range);
            units.push_back(u);
        }
    }

    // What the component layer does each physics step: push poses, then step.
    void step() {
        for (Unit& u : units) {
            u.position.x += u.direction * kSpeed * kDt;
            if (u.position.x > kHalfField) u.position.x = -kHalfField;
            if (u.position.x < -kHalfField) u.position.x = kHalfField;
            space.setBodyPosition(u.body, u.position);
            space.setPose(u.capsule, u.position, Quat::identity());
            space.setPose(u.range, u.position, Quat::identity());
        }
        space.step(kDt);
    }
};

void runBattle(benchmark::State& state, bool sideLayers) {
    const int count = static_cast<int>(state.range(0));
    Battle battle(count, sideLayers);
    for (int i = 0; i < 50; ++i) battle.step();  // grow every buffer once
    long stepAllocations = 0;
    size_t enters = 0;
    for (auto _ : state) {
        // Counted around the step alone: the benchmark library allocates when its loop starts.
        long before = allocations.load(std::memory_order_relaxed);
        battle.step();
        stepAllocations += allocations.load(std::memory_order_relaxed) - before;
        enters += battle.space.enterEvents().size();
    }
    auto steps = static_cast<double>(state.iterations());
    state.counters["units"] = count;
    state.counters["per_unit"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["enters_per_step"] = static_cast<double>(enters) / steps;
    state.counters["allocs_per_step"] = static_cast<double>(stepAllocations) / steps;
}

void BM_PhysicsStepSideLayers(benchmark::State& state) { runBattle(state, true); }
void BM_PhysicsStepAllLayersCollide(benchmark::State& state) { runBattle(state, false); }

BENCHMARK(BM_PhysicsStepSideLayers)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepAllLayersCollide)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
