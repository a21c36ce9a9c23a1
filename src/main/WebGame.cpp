#include "main/WebGame.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "backends/openal/OpenAlAudioDevice.h"
#include "backends/posix/FileStoreMedium.h"
#include "backends/web/BootScreen.h"
#include "backends/web/DeferredAudioDevice.h"
#include "backends/web/WebAssets.h"
#include "backends/web/WebStorage.h"
#include "platform/scene/SceneError.h"

namespace qb {
namespace {

// Tells the page through one of its hooks (Module.qbOnError and the like); the text is data.
void tellPage(const char* hook, const std::string& message) {
    EM_ASM(
        {
            var hook = Module[UTF8ToString($0)];
            if (hook) hook(UTF8ToString($1));
        },
        hook, message.c_str());
}

// A named point of the start-up in the browser's performance timeline (its tools and the
// figures in tests/backends/web/bench.mjs read them).
void mark(const char* name) {
    EM_ASM({ performance.mark(UTF8ToString($0)); }, name);
}

// The page's bar counts the downloads up to this share (page.js); the start-up steps fill the rest.
constexpr float kDownloadShare = 0.4f;
// Quick steps share a frame; a frame that has spent this long draws and hands back to the browser.
constexpr double kStepBudgetMs = 6;

}  // namespace

WebGame::~WebGame() = default;

std::unique_ptr<WebGame> WebGame::start(const Options& options) {
    mark("qb:start");
    std::unique_ptr<WebGame> game(new WebGame());
    std::string error;
    game->canvas_ = WebCanvas::open("#canvas", &error);
    if (!game->canvas_) {
        tellPage("qbOnError", error);
        return nullptr;
    }
    game->options_ = options;
    game->stepped_ = EM_ASM_INT({ return Module.qbStepped ? 1 : 0; }) != 0;
    // The game's files, font, sprites and renderer need nothing of the player's data, so they run
    // while the page may still be reading the browser's storage; the host waits for it.
    game->steps_ = {{"qb:assets", &WebGame::installAssets}, {"qb:font", &WebGame::buildFont},
                    {"qb:atlas", &WebGame::paintSprites},   {"qb:renderer", &WebGame::buildRenderer},
                    {"qb:host", &WebGame::buildHost},       {"qb:scene", &WebGame::loadBoot}};
    // The bot plays the boot scene's frame itself, as the native bot does.
    if (!options.autoplay) game->steps_.push_back({"qb:main-scene", &WebGame::loadMain});
    return game;
}

bool WebGame::frame(double nowMs) {
    if (stopped_) return false;
    if (canvas_->contextLost()) {
        stop("qbOnContextLost", "the graphics context was lost");
        return false;
    }
    try {
        nowMs_ = nowMs;
        canvas_->updateSize();
        if (running_)
            play(nowMs);
        else
            startUp();
    } catch (const SceneError& e) {
        stop("qbOnError", std::string("bad scene data: ") + e.what());
    } catch (const std::exception& e) {
        stop("qbOnError", e.what());
    }
    return !stopped_;
}

float WebGame::progress() const {
    return kDownloadShare + (1 - kDownloadShare) * static_cast<float>(nextStep_) / static_cast<float>(steps_.size());
}

void WebGame::startUp() {
    // A press on the boot screen is no press on the menu that follows it.
    canvas_->takePointerEvents();
    if (!bootShown_) {
        // The first frame is the boot screen alone, presented as soon as the module runs.
        BootScreen::draw(canvas_->canvas());
        bootShown_ = true;
        mark("qb:first-frame");
        stats_.markFirstFrame();
        tellPage("qbOnFirstFrame", "");
        return;
    }
    double begin = emscripten_get_now();
    while (nextStep_ < steps_.size() && !stopped_) {
        const Step& step = steps_[nextStep_];
        if (!(this->*step.run)()) break;
        mark(step.mark);
        ++nextStep_;
        if (emscripten_get_now() - begin >= kStepBudgetMs) break;
    }
    if (stopped_) return;
    BootScreen::draw(canvas_->canvas());
    // The page's bar, in front of the boot screen, shows how far the start has come.
    EM_ASM(
        {
            if (Module.qbOnProgress) Module.qbOnProgress($0);
        },
        progress());
    running_ = nextStep_ == steps_.size();
}

bool WebGame::installAssets() { return WebAssets::install(); }

bool WebGame::buildFont() {
    frame_ = std::make_unique<FrameRenderer>();
    frame_->art().loadFont(FrameArt::fontFile(WebAssets::dir()));
    return true;
}

bool WebGame::paintSprites() {
    frame_->art().paint();
    return true;
}

bool WebGame::buildRenderer() {
    std::string error;
    if (!frame_->init(&error)) {
        stop("qbOnError", error);
        return false;
    }
    return true;
}

bool WebGame::buildHost() {
    // The settings live in the folder the page fills from the browser's storage.
    if (!WebStorage::ready()) return false;
    quillbrook::HostConfig config;
    config.assets = WebAssets::dir();
    config.seed = options_.seed;
    config.echoLog = true;
    if (options_.login) config.services.login = *options_.login;
    // The bot plays on a profile in memory, never on the player's progress.
    std::unique_ptr<StoreMedium> medium;
    if (!options_.autoplay) {
        config.dataDir = WebStorage::dataDir();
        medium = std::make_unique<SyncedStoreMedium>(std::make_unique<FileStoreMedium>(config.dataDir));
    }
    // The output opens once the menu is up (play()); the browser starts it suspended and the
    // audio library resumes it at the first key, mouse button or touch.
    auto audio = std::make_unique<DeferredAudioDevice>(
        [this] { return createOpenAlDevice([this](std::string_view line) { host_->log().print(line); }); });
    audio_ = audio.get();
    config.audio = std::move(audio);
    host_ = std::make_unique<quillbrook::GameHost>(std::move(config), std::move(medium));
    host_->log().print("render: " + canvas_->glVersion());
    frame_->attachLog(host_->log());
    return true;
}

bool WebGame::loadBoot() {
    quillbrook::GameHost& host = *host_;
    platform_ = std::make_unique<WebPlatform>(*canvas_);
    World& world = host.world();
    host.usePlatform(*platform_);
    frameTime_ = options_.frameTime;
    runner_ = std::make_unique<HeadlessRunner>(world, options_.frameTime);
    control_ = std::make_unique<ControlSession>(*runner_, host.store(), host.log(), host.controlHooks());
    if (options_.autoplay) {
        // Straight to the console, line by line (C stdio: the page's module carries no streams).
        auto print = [](const std::string& line) {
            std::fputs(line.c_str(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        };
        bot_ = std::make_unique<quillbrook::Autoplay>(*runner_, print, options_.seed);
        botLevels_ = options_.levels;
    }
    host.start("Boot");
    // Hidden while it started: the game starts paused, as it would have paused.
    if (hidden_) world.setApplicationPaused(true);
    return true;
}

bool WebGame::loadMain() {
    // The boot scene's one frame asks for the main scene, which loads at the frame's end; the
    // boot scene draws nothing, so the boot screen stays up meanwhile.
    World& world = host_->world();
    world.update(frameTime_);
    world.endFrame();
    lastMs_ = nowMs_;
    return true;
}

void WebGame::play(double nowMs) {
    FrameStats::Clock::time_point start = FrameStats::Clock::now();
    // Sound opens once the menu is up (see buildHost()).
    if (stats_.frames() > 0 && !audio_->opened()) audio_->open();
    World& world = host_->world();
    if (bot_) {
        if (!stepAutoplay()) return;
    } else {
        for (const WebPointerEvent& e : canvas_->takePointerEvents()) {
            if (e.type == WebPointerEvent::Type::press && e.inside)
                pointer_.press(world, e.position);
            else if (e.type == WebPointerEvent::Type::release)
                pointer_.release(world, e.position);
        }
        // Real time between frames, capped so a stall does not leap the game ahead. Stepped, the
        // control session's frames move the game and this frame only draws it.
        float dt = lastMs_ < 0 ? frameTime_ : static_cast<float>(std::clamp((nowMs - lastMs_) / 1000.0, 0.0, 0.1));
        if (!stepped_) world.update(dt);
    }
    lastMs_ = nowMs;
    int calls = frame_->draw(world, canvas_->canvas());
    if (!bot_ && !stepped_) world.endFrame();
    FrameStats::Clock::time_point end = FrameStats::Clock::now();
    bool first = stats_.frames() == 0;
    stats_.addFrame(std::chrono::duration<double, std::milli>(end - start).count(), calls);
    if (first) {
        mark("qb:menu");
        tellPage("qbOnReady", "");
    }
    if (platform_->quitRequested()) stop("qbOnQuit", "");
}

bool WebGame::stepAutoplay() {
    // As many bot frames as fit in a few milliseconds, so a run takes seconds, not minutes.
    double until = emscripten_get_now() + 8;
    std::string problem;
    do {
        if (!bot_->frame(problem)) {
            stop("qbOnError", "autoplay: " + problem);
            return false;
        }
        if (botLevels_ >= 0 && bot_->finishedLevels() >= botLevels_) {
            stop("qbOnQuit", "");
            return false;
        }
    } while (emscripten_get_now() < until);
    return true;
}

void WebGame::setHidden(bool hidden) {
    if (stopped_ || hidden == hidden_) return;
    hidden_ = hidden;
    // Before the boot scene there is no game to pause yet (loadBoot() looks at the flag).
    if (!runner_) return;
    host_->world().setApplicationPaused(hidden);
    // Coming back, the time spent hidden is not game time.
    lastMs_ = -1;
    if (hidden) WebStorage::requestSync();
}

void WebGame::stop(const char* pageHook, const std::string& message) {
    stopped_ = true;
    WebStorage::requestSync();
    tellPage(pageHook, message);
}

std::string WebGame::control(const std::string& line) {
    if (stopped_) return "error the game has stopped";
    if (!running_) return "error the game is starting";
    return control_->execute(line);
}

std::string WebGame::cssRectOf(const std::string& path) {
    if (!running_) return {};
    GameObject* object = host_->world().findPath(path);
    if (!object || !object->activeInHierarchy()) return {};
    std::optional<Rect> rect = UiLayout::rectOf(*object);
    if (!rect) return {};
    float css[4];
    canvas_->cssRectOf({rect->x, rect->y}, {rect->x + rect->width, rect->y + rect->height}, css);
    return std::to_string(css[0]) + " " + std::to_string(css[1]) + " " + std::to_string(css[2]) + " " +
           std::to_string(css[3]);
}

}  // namespace qb
