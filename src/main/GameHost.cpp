/*
 * Builds the game's objects in dependency order and takes them down again. The constructor first
 * opens the settings store, then registers the component types, picks the audio output and creates
 * the world, which gets plain pointers to the platform, store, loader and notifications the host
 * owns. After that usePlatform() can put in a backend's platform, and start() or startFile() loads
 * a scene.
 */
#include "main/GameHost.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "backends/posix/FileStoreMedium.h"
#include "backends/posix/PosixFileOps.h"
#include "game/GameTypes.h"
#include "main/AssetFolder.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/sdk/SdkServices.h"
#include "platform/store/MemoryStoreMedium.h"

namespace quillbrook {

using namespace qb;

std::filesystem::path GameHost::defaultAssets() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("QUILLBROOK_ASSETS"); env && *env) return env;
    if (std::optional<std::filesystem::path> beside = assetsBeside(executableFolder())) return *beside;
    // Nothing beside the executable (a system without /proc, the browser's preloaded files): the
    // working folder's.
    return "assets";
}

namespace {
std::unique_ptr<StoreMedium> openMedium(const std::filesystem::path& dataDir) {
    if (dataDir.empty()) return std::make_unique<MemoryStoreMedium>();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // create_directories() reports no error for a folder that already exists, so this covers both
    // a failed creation and a path that is no folder.
    if (ec || !std::filesystem::is_directory(dataDir))
        throw std::runtime_error("cannot create the data folder " + dataDir.string() + ": " +
                                 (ec ? ec.message() : "not a folder"));
    if (!folderIsWritable(dataDir))
        throw std::runtime_error("the data folder " + dataDir.string() + " is not writable");
    return std::make_unique<FileStoreMedium>(dataDir);
}
}  // namespace

std::unique_ptr<StoreMedium> GameHost::openServiceMedium(const std::filesystem::path& dataDir,
                                                         const std::string& fileName, Log& log) {
    return StandinServices::serviceMedium(StandinServices::serviceFolder(dataDir, log), fileName);
}

GameHost::GameHost(HostConfig config, std::unique_ptr<StoreMedium> medium) : assets_(std::move(config.assets)) {
    log_.setEcho(config.echoLog);
    if (!config.dataDir.empty()) {
        // A medium passed in skips openMedium(), and with it the creation of the folder and the
        // check that it is writable. Otherwise both come before the lock is taken and the log file
        // is set.
        if (!medium) medium = openMedium(config.dataDir);
        folderLock_ =
            config.folderLock ? std::move(config.folderLock) : std::make_unique<qb::DataFolderLock>(config.dataDir);
        log_.setFile(config.dataDir / "log.txt");
        store_ = std::make_unique<SettingsStore>(std::move(medium), log_);
    } else {
        // A medium passed without a data folder is not used: the settings then stay in memory.
        store_ = std::make_unique<SettingsStore>(openMedium({}), log_);
    }
    registerPlatformTypes(types_);
    registerGameTypes(types_);
    registerStandinTypes(types_);
    loader_ = std::make_unique<SceneLoader>(assets_);
    // Clips are made at the rate the sound card mixes at, so they play sample for sample: a clip
    // at a lower rate would be resampled on the way out, and the resampler's mirror images of the
    // clip's band would reach above it. Without a sound card the clips are only recorded, never
    // heard: a low rate renders them quickly and keeps their lengths.
    bool audible = config.audio != nullptr;
    // audible is read before this move, which leaves config.audio null; the next line still needs
    // the answer.
    audio_ = audible ? std::move(config.audio) : std::make_unique<RecordingAudioDevice>();
    sounds_ = std::make_unique<AudioLibrary>(*audio_, audible ? AudioLibrary::kDefaultSampleRate : 4000);
    if (std::filesystem::is_directory(assets_ / "sounds")) sounds_->loadFolder(assets_ / "sounds");

    world_ = std::make_unique<World>(types_, log_, config.seed);
    // Comes before the notifications are made, as they are handed world_->wallClock().
    world_->setWallClock(config.clock);
    headlessPlatform_ = std::make_unique<HeadlessPlatform>(log_);
    usePlatform(*headlessPlatform_);
    notifications_ = std::make_unique<StandinNotifications>(
        openServiceMedium(config.dataDir, "notifications.json", log_), world_->wallClock(), log_);
    world_->service<qb::SdkServices>().notifications = notifications_.get();
    world_->addPauseListener(notifications_.get());
    world_->setStore(store_.get());
    world_->setAssetLoader(loader_.get());
    world_->addSystem(std::make_unique<PhysicsSystem>());
    world_->addSystem(std::make_unique<AnimationSystem>(assets_));
    auto audioSystem = std::make_unique<AudioSystem>(*audio_, *sounds_);
    // The pointer has to be taken before the move into the world below, which leaves audioSystem
    // null.
    world_->addPauseListener(audioSystem.get());
    world_->addSystem(std::move(audioSystem));
    services_ = std::make_unique<StandinServices>(*world_, log_, config.dataDir, config.services, config.seed);
}

void GameHost::usePlatform(PlatformServices& platform) {
    platform.setApplicationId(std::string(kApplicationId));
    world_->setPlatform(&platform);
}

// The hooks capture this host, so they must not be called once it is gone.
ControlHooks GameHost::controlHooks() {
    ControlHooks hooks;
    hooks.finishAd = [this](std::string_view how) { return services_->advertising().finish(how); };
    hooks.answerLogin = [this](bool accept) { return services_->social().answerLogin(accept); };
    return hooks;
}

GameHost::~GameHost() {
    // Members die in reverse order of declaration, which would destroy services_ before world_.
    // The explicit resets take the world down first, while the notifications and services still
    // exist; the destructors of those two then run without a world.
    world_.reset();
    notifications_.reset();
    services_.reset();
    resetGameSingletons();
}

void GameHost::start(std::string_view scene) { world_->loadSceneNow(scene); }

void GameHost::startFile(const std::filesystem::path& sceneFile) { loader_->loadSceneFile(*world_, sceneFile); }

}  // namespace quillbrook
