#pragma once
// A game host on a fixture scene of tests/scenes/, driven by a headless runner and a control
// session: the same paths a player and the tools take.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "backends/headless/ControlSession.h"
#include "backends/headless/HeadlessRunner.h"
#include "battle/PlayerManager.h"
#include "game/GameManager.h"
#include "main/GameHost.h"

namespace qb::test {

// Health far below zero: the unit dies at once whatever its bonuses.
inline void killHero(PlayerManager& hero) { hero.SetHealth(-100000); }

struct FixtureOptions {
    std::filesystem::path dataDir;  // empty: settings in memory
    uint64_t seed = 1;
    float frameTime = 0.125f;          // exact in binary, so delays land on frame boundaries
    std::string scene = "game.json";   // under tests/scenes/
    std::filesystem::path assets{};    // empty: tests/scenes/ itself
    const WallClock* clock = nullptr;  // null: the machine's clock
    StandinOptions services{};         // the local stand-ins of the outside services
};

class FixtureGame {
public:
    explicit FixtureGame(FixtureOptions options = {})
        : options_(options),
          host_(quillbrook::HostConfig{
              options.assets.empty() ? std::filesystem::path(QB_TEST_SCENES_DIR) : options.assets, options.dataDir,
              options.seed, false, nullptr, options.clock, options.services}),
          runner_(host_.world(), options.frameTime),
          session_(runner_, host_.store(), host_.log(), host_.controlHooks()) {}

    // Loads the scene and runs one frame, so every scene-start step has run.
    FixtureGame& start() {
        host_.startFile(std::filesystem::path(QB_TEST_SCENES_DIR) / options_.scene);
        runner_.frame();
        return *this;
    }

    std::string run(std::string_view command) { return session_.execute(command); }
    void wait(double seconds) { runner_.frames(runner_.framesFor(seconds)); }
    void frame() { runner_.frame(); }
    void frames(long count) { runner_.frames(count); }

    World& world() { return host_.world(); }
    SettingsStore& store() { return host_.store(); }
    quillbrook::GameHost& host() { return host_; }
    HeadlessRunner& runner() { return runner_; }
    // A clear failure, not a null dereference, when the scene has no controller (or has not started).
    GameManager& game() {
        if (!GameManager::instane) throw std::runtime_error("the fixture scene has no GameManager (started?)");
        return *GameManager::instane;
    }
    PlayerManager& hero(size_t i) { return *game().myPlayers.at(i); }
    GameObject& at(std::string_view path) {
        GameObject* found = world().findPath(path);
        if (!found) throw std::runtime_error("no object at " + std::string(path));
        return *found;
    }
    template <class T>
    T& get(std::string_view path) {
        T* c = at(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component at " + std::string(path));
        return *c;
    }
    bool pending(Component& c, std::string_view method) { return world().scheduler().isPending(c, method); }

private:
    FixtureOptions options_;
    quillbrook::GameHost host_;
    HeadlessRunner runner_;
    ControlSession session_;
};

}  // namespace qb::test
