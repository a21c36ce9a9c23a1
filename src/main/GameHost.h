#pragma once
// Puts the game together for any backend: log, settings store, component types, world, scene
// loader, physics, animation and audio. Tests build hosts too, with a store in memory.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "backends/headless/ControlSession.h"
#include "backends/headless/HeadlessPlatform.h"
#include "backends/posix/DataFolderLock.h"
#include "backends/standin/StandinNotifications.h"
#include "backends/standin/StandinServices.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/SettingsStore.h"

// The game's own composition lives beside the engine, not in its namespace.
namespace quillbrook {

struct HostConfig {
    std::filesystem::path assets;
    std::filesystem::path dataDir;  // empty: the settings live in memory only
    uint64_t seed = 1;
    bool echoLog = false;
    std::unique_ptr<qb::AudioDevice> audio;  // null: a recording device (headless)
    const qb::WallClock* clock = nullptr;    // null: the machine's clock; must outlive the host
    qb::StandinOptions services{};           // the local stand-ins of the outside services
    // The data folder's lock, when the caller took it already (the window checks before it opens).
    std::unique_ptr<qb::DataFolderLock> folderLock = nullptr;
};

class GameHost {
public:
    // The game's name in the app stores, which the rating button links to.
    static constexpr std::string_view kApplicationId = "com.quillbrook.game";

    // Throws std::runtime_error with a message for the user when the data folder is unusable.
    explicit GameHost(HostConfig config) : GameHost(std::move(config), nullptr) {}
    // With a data folder, keeps the settings in `medium` instead of the folder's file (the
    // browser's storage); null: the file.
    GameHost(HostConfig config, std::unique_ptr<qb::StoreMedium> medium);
    ~GameHost();

    // Loads the first scene ("Boot" in the game, a fixture in tests) and runs nothing yet.
    void start(std::string_view scene);
    void startFile(const std::filesystem::path& sceneFile);

    qb::World& world() { return *world_; }
    qb::Log& log() { return log_; }
    qb::SettingsStore& store() { return *store_; }
    qb::SceneLoader& loader() { return *loader_; }
    qb::AudioDevice& audio() { return *audio_; }
    qb::StandinServices& services() { return *services_; }
    // What the control protocol reaches beyond the world: finishing a video, answering a login.
    qb::ControlHooks controlHooks();
    const std::filesystem::path& assets() const { return assets_; }
    // The headless machine, installed until a backend brings its own with usePlatform().
    qb::HeadlessPlatform& headlessPlatform() { return *headlessPlatform_; }
    // Installs a backend's machine (outliving the host's world), telling it the game's id.
    void usePlatform(qb::PlatformServices& platform);
    qb::StandinNotifications& notifications() { return *notifications_; }

    // The assets folder: QUILLBROOK_ASSETS if set, else the one beside the executable (see
    // AssetFolder.h), else ./assets.
    static std::filesystem::path defaultAssets();
    // Where a stand-in service keeps its record: DATA/sdk/FILE, or memory without a data folder
    // (or when no services' folder can be had, which `log` is told).
    static std::unique_ptr<qb::StoreMedium> openServiceMedium(const std::filesystem::path& dataDir,
                                                              const std::string& fileName, qb::Log& log);

private:
    std::filesystem::path assets_;
    // Held for the host's life (the process's, for the game): one instance per data folder.
    std::unique_ptr<qb::DataFolderLock> folderLock_;
    qb::Log log_;
    std::unique_ptr<qb::SettingsStore> store_;
    qb::TypeRegistry types_;
    std::unique_ptr<qb::SceneLoader> loader_;
    std::unique_ptr<qb::AudioDevice> audio_;
    std::unique_ptr<qb::AudioLibrary> sounds_;
    std::unique_ptr<qb::HeadlessPlatform> headlessPlatform_;
    std::unique_ptr<qb::StandinNotifications> notifications_;
    std::unique_ptr<qb::World> world_;
    std::unique_ptr<qb::StandinServices> services_;
};

}  // namespace quillbrook
