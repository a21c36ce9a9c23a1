#pragma once
// Puts the game together for any backend: log, settings store, component types, world, scene
// loader, physics, animation and audio. Tests build hosts too, with a store in memory.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/SettingsStore.h"

namespace qb {

struct HostConfig {
    std::filesystem::path assets;
    std::filesystem::path dataDir;  // empty: the settings live in memory only
    uint64_t seed = 1;
    bool echoLog = false;
    std::unique_ptr<AudioDevice> audio;  // null: a recording device (headless)
};

class GameHost {
public:
    // Throws std::runtime_error with a message for the user when the data folder is unusable.
    explicit GameHost(HostConfig config);
    ~GameHost();

    // Loads the first scene ("Boot" in the game, a fixture in tests) and runs nothing yet.
    void start(std::string_view scene);
    void startFile(const std::filesystem::path& sceneFile);

    World& world() { return *world_; }
    Log& log() { return log_; }
    SettingsStore& store() { return *store_; }
    SceneLoader& loader() { return *loader_; }
    AudioDevice& audio() { return *audio_; }
    const std::filesystem::path& assets() const { return assets_; }

    // The assets folder: QUILLBROOK_ASSETS if set, else the one beside the executable (see
    // AssetFolder.h), else ./assets.
    static std::filesystem::path defaultAssets();

private:
    std::filesystem::path assets_;
    Log log_;
    std::unique_ptr<SettingsStore> store_;
    TypeRegistry types_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<AudioLibrary> sounds_;
    std::unique_ptr<World> world_;
};

}  // namespace qb
