// Cost of animating many units per frame: advance (transitions, events) plus sampling a 3-track clip.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/animation/AnimatorInstance.h"
#include "platform/core/internal/JsonValue.h"

namespace {

// Sums the events of all units over one run; the total feeds events_per_frame.
struct CountingSink : qb::AnimationEventSink {
    long events = 0;
    void onAnimationEvent(std::string_view, std::string_view) override { ++events; }
};

// Builds one immutable controller that all units share through the pointer. Idle and Attack key
// the same three path and property pairs, so a switch between them changes the keys but not what
// is animated. Attack goes back to Idle by exitTime alone, without a trigger. Die is never entered
// here, since nothing sets TriDie.
std::shared_ptr<const qb::AnimatorController> unitController() {
    return std::make_shared<const qb::AnimatorController>(qb::AnimatorController::fromJson(nlohmann::json::parse(R"({
      "clips": [
        {"name": "Idle", "length": 1.2, "loop": true,
         "tracks": [
           {"path": "Body", "property": "localPosition", "keys": [[0, [0, 0, 0]], [0.6, [0, 0.1, 0]], [1.2, [0, 0, 0]]]},
           {"path": "Body/ArmL", "property": "localRotation", "keys": [[0, [0, 0, 0]], [0.6, [20, 0, 5]], [1.2, [0, 0, 0]]]},
           {"path": "Body/Head", "property": "localScale", "keys": [[0, [1, 1, 1]], [0.6, [1.05, 1.05, 1.05]], [1.2, [1, 1, 1]]]}],
         "events": [{"time": 0.3, "method": "Step", "argument": "L"}, {"time": 0.9, "method": "Step", "argument": "R"}]},
        {"name": "Attack", "length": 0.8,
         "tracks": [
           {"path": "Body", "property": "localPosition", "keys": [[0, [0, 0, 0]], [0.4, [0, 0, 0.3]], [0.8, [0, 0, 0]]]},
           {"path": "Body/ArmL", "property": "localRotation", "keys": [[0, [0, 0, 0]], [0.4, [-80, 0, 0]], [0.8, [0, 0, 0]]]},
           {"path": "Body/Head", "property": "localScale", "keys": [[0, [1, 1, 1]]]}],
         "events": [{"time": 0.4, "method": "SetShootDamage"}, {"time": 0.8, "method": "SetFinishAttack"}]}
      ],
      "parameters": [{"name": "TriAttack", "type": "trigger"}, {"name": "TriDie", "type": "trigger"}],
      "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Attack", "clip": "Attack"}, {"name": "Die"}],
      "transitions": [
        {"from": "any", "to": "Die", "when": ["TriDie"]},
        {"from": "Idle", "to": "Attack", "when": ["TriAttack"]},
        {"from": "Attack", "to": "Idle", "exitTime": 1}
      ]
    })"),
                                                                                           "bench"));
}

// N units idling at staggered phases; every unit attacks once every 120 frames.
void advanceAndSample(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    auto controller = unitController();
    const std::size_t channels = controller->channels().size();
    std::vector<qb::AnimatorInstance> units;
    units.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        units.emplace_back(controller);
        // Start offsets run from 0 to 96/97 and repeat from unit 97 on, which spreads the clip
        // events over the frames.
        units.back().play("Idle", static_cast<float>(i % 97) / 97.0f);
    }
    // One flat buffer, allocated before timing starts: unit i writes the slots from i * channels
    // up to, but not including, (i + 1) * channels, so no two units overlap.
    std::vector<qb::TrackPose> poses(n * channels);
    // Looked up once, so the timed loop sets the trigger by id.
    const qb::ParamId attack = controller->findParam("TriAttack");
    CountingSink sink;
    std::size_t frame = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            qb::AnimatorInstance& unit = units[i];
            // Set before advance so that this frame's step sees it. At frame 0 units 0, 120, 240
            // and so on fire, at frame 1 units 119, 239 and so on: 8 or 9 of 1000 per frame. A
            // unit's attacks are 2 s apart, longer than the 0.8 s clip.
            if ((i + frame) % 120 == 0) unit.setTrigger(attack);
            unit.advance(1.0f / 60.0f, sink);
            benchmark::DoNotOptimize(unit.sample(std::span<qb::TrackPose>(poses).subspan(i * channels, channels)));
        }
        ++frame;
        benchmark::ClobberMemory();
    }
    // Rate and invert together give seconds per unit and frame: 1000 units over 100 iterations in
    // 0.01 s come out as 100 ns.
    state.counters["unit"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["events_per_frame"] =
        benchmark::Counter(static_cast<double>(sink.events) / static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK(advanceAndSample)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
