#include "main/WebGame.h"

#include <emscripten.h>

#include <algorithm>
#include <iostream>

#include "backends/desktop/OpenAlAudioDevice.h"
#include "backends/gles/GlesRenderer.h"
#include "backends/web/DeferredAudioDevice.h"
#include "backends/web/WebStorage.h"
#include "platform/render/DefaultSprites.h"
#include "platform/scene/SceneError.h"
#include "platform/store/FileStoreMedium.h"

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
// figures in tests/web/bench.mjs read them).
void mark(const char* name) {
    EM_ASM({ performance.mark(UTF8ToString($0)); }, name);
}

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
    try {
        quillbrook::HostConfig config;
        config.assets = "/assets";
        config.seed = options.seed;
        config.echoLog = true;
        // The bot plays on a profile in memory, never on the player's progress.
        std::unique_ptr<StoreMedium> medium;
        if (!options.autoplay) {
            config.dataDir = WebStorage::dataDir();
            medium = std::make_unique<SyncedStoreMedium>(std::make_unique<FileStoreMedium>(config.dataDir));
        }
        // The output opens after the first frame (WebGame::frame); the browser starts it
        // suspended and the audio library resumes it at the first key, mouse button or touch.
        WebGame* self = game.get();
        auto audio = std::make_unique<DeferredAudioDevice>(
            [self] { return createOpenAlDevice([self](std::string_view line) { self->host_->log().print(line); }); });
        game->audio_ = audio.get();
        config.audio = std::move(audio);
        game->host_ = std::make_unique<quillbrook::GameHost>(std::move(config), std::move(medium));
        quillbrook::GameHost& host = *game->host_;
        mark("qb:host");
        host.log().print("render: " + game->canvas_->glVersion());

        game->font_ = GlyphAtlas::fromFile((host.assets() / "fonts" / "DejaVuSans-Bold.ttf").string());
        if (!game->font_) host.log().print("render: font missing, text is not drawn");
        if (game->font_) game->atlas_.addFont(*game->font_);
        mark("qb:font");
        DefaultSprites::addTo(game->atlas_);
        mark("qb:atlas");
        game->renderer_ =
            std::make_unique<GlesRenderer>(game->meshes_, game->atlas_, game->font_ ? &*game->font_ : nullptr);
        if (!game->renderer_->init(&error)) {
            tellPage("qbOnError", error);
            return nullptr;
        }
        mark("qb:renderer");
        game->sceneRenderer_ = std::make_unique<SceneRenderer>(game->atlas_);
        game->platform_ = std::make_unique<WebPlatform>(*game->canvas_);
        World& world = host.world();
        host.usePlatform(*game->platform_);
        game->frameTime_ = options.frameTime;
        game->runner_ = std::make_unique<HeadlessRunner>(world, options.frameTime);
        game->control_ = std::make_unique<ControlSession>(*game->runner_, host.store(), host.log());
        if (options.autoplay) {
            game->bot_ = std::make_unique<quillbrook::Autoplay>(*game->runner_, game->botLines_, options.seed);
            game->botLevels_ = options.levels;
        }
        host.start("Boot");
        mark("qb:scene");
    } catch (const SceneError& e) {
        tellPage("qbOnError", std::string("bad scene data: ") + e.what());
        return nullptr;
    } catch (const std::exception& e) {
        tellPage("qbOnError", e.what());
        return nullptr;
    }
    return game;
}

bool WebGame::frame(double nowMs) {
    if (stopped_) return false;
    if (canvas_->contextLost()) {
        stop("qbOnContextLost", "the graphics context was lost");
        return false;
    }
    try {
        FrameStats::Clock::time_point start = FrameStats::Clock::now();
        // Sound opens once the first picture is up (see start()).
        if (stats_.frames() > 0 && !audio_->opened()) audio_->open();
        canvas_->updateSize();
        World& world = host_->world();
        if (bot_) {
            if (!stepAutoplay()) return false;
        } else {
            for (const WebPointerEvent& e : canvas_->takePointerEvents()) {
                if (e.type == WebPointerEvent::Type::press && e.inside)
                    pointer_.press(world, e.position);
                else if (e.type == WebPointerEvent::Type::release)
                    pointer_.release(world, e.position);
            }
            // Real time between frames, capped so a stall does not leap the game ahead.
            float dt = lastMs_ < 0 ? frameTime_ : static_cast<float>(std::clamp((nowMs - lastMs_) / 1000.0, 0.0, 0.1));
            world.update(dt);
        }
        lastMs_ = nowMs;
        const Vec2 reference = canvas_->canvas().reference();
        sceneRenderer_->build(world, list_, reference.x / reference.y);
        int calls = renderer_->render(list_, canvas_->canvas());
        if (!bot_) world.endFrame();
        FrameStats::Clock::time_point end = FrameStats::Clock::now();
        bool first = stats_.frames() == 0;
        if (first) mark("qb:first-frame");
        stats_.addFrame(std::chrono::duration<double, std::milli>(end - start).count(), calls);
        stats_.markFirstFrame(end);
        if (first) tellPage("qbOnFirstFrame", "");
        if (platform_->quitRequested()) stop("qbOnQuit", "");
    } catch (const SceneError& e) {
        stop("qbOnError", std::string("bad scene data: ") + e.what());
    } catch (const std::exception& e) {
        stop("qbOnError", e.what());
    }
    return !stopped_;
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
        std::string lines = botLines_.str();
        if (!lines.empty()) {
            std::cout << lines << std::flush;
            botLines_.str({});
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
    return control_->execute(line);
}

std::string WebGame::cssRectOf(const std::string& path) {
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
