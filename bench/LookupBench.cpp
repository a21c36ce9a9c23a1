// Cost of finding a component on an object and a system in the world by type, as game code does
// many times a frame: the first component, the last of five, a base type, a miss, and a system.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Volume.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace {

// An object with five components, the last a sphere volume (a type with a base), in a world with
// physics and animation systems.
struct Scene {
    qb::TypeRegistry types;
    qb::Log log;
    qb::World world{types, log};
    qb::GameObject* object = nullptr;

    Scene() {
        world.addSystem(std::make_unique<qb::PhysicsSystem>());
        world.addSystem(std::make_unique<qb::AnimationSystem>("."));
        object = &world.createObject("unit");
        object->addComponent<qb::UiRect>();
        object->addComponent<qb::Image>();
        object->addComponent<qb::Text>();
        object->addComponent<qb::Body>();
        object->addComponent<qb::SphereVolume>();
    }
};

template <class T>
void findComponent(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(scene.object->getComponent<T>());
}
BENCHMARK(findComponent<qb::UiRect>)->Name("getComponent/first");
BENCHMARK(findComponent<qb::SphereVolume>)->Name("getComponent/last");
BENCHMARK(findComponent<qb::Volume>)->Name("getComponent/base");
BENCHMARK(findComponent<qb::Camera>)->Name("getComponent/missing");

template <class S>
void findSystem(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(scene.world.system<S>());
}
BENCHMARK(findSystem<qb::AnimationSystem>)->Name("system/second");
BENCHMARK(findSystem<qb::AudioSystem>)->Name("system/missing");

}  // namespace
