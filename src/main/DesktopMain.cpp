#include "main/DesktopMain.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/desktop/DesktopPlatform.h"
#include "backends/desktop/DesktopWindow.h"
#include "backends/desktop/MessageWindow.h"
#include "backends/desktop/PngWriter.h"
#include "backends/desktop/ScriptRunner.h"
#include "backends/gles/GlesRenderer.h"
#include "backends/openal/OpenAlAudioDevice.h"
#include "backends/posix/DataFolderLock.h"
#include "main/FrameStats.h"
#include "main/InputScript.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/render/DefaultSprites.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/ui/UiLayout.h"

namespace qb {
namespace {

using Clock = FrameStats::Clock;

// The pace when the game sets no frame rate of its own.
constexpr int kDefaultFrameRate = 60;

// The font's glyphs and the built-in sprites, in the one texture the UI draws from.
struct UiAtlas {
    std::optional<GlyphAtlas> font;
    SpriteAtlas atlas;
};

std::unique_ptr<AudioDevice> openAudio(std::vector<std::string>& logLines) {
    std::unique_ptr<AudioDevice> device =
        createOpenAlDevice([&](std::string_view line) { logLines.emplace_back(line); });
    if (device) return device;
    return std::make_unique<SilentAudioDevice>();
}

}  // namespace

int runDesktop(const Options& options, quillbrook::HostConfig config) {
    std::vector<ScriptStep> steps;
    if (!options.script.empty()) {
        std::string error;
        std::optional<InputScript> script = InputScript::load(options.script, options.frameTime, error);
        if (!script) {
            std::cerr << "quillbrook: " << error << "\n";
            return 2;
        }
        steps = script->steps();
    } else if (!options.screenshot.empty()) {
        steps = {{ScriptStep::Kind::frames, options.frames, {}},
                 {ScriptStep::Kind::screenshot, 0, options.screenshot.string()}};
    }
    // Scripted runs use the fixed frame time, so they repeat exactly and need no pacing.
    const bool scripted = !options.script.empty() || !options.screenshot.empty();
    std::optional<ScriptRunner> runner;
    if (scripted) runner.emplace(std::move(steps));

    // A second copy on the same data folder is refused before any game window opens, in a small
    // window of its own as well as on the terminal.
    if (!config.dataDir.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(config.dataDir, ignored);
        try {
            config.folderLock = std::make_unique<DataFolderLock>(config.dataDir);
        } catch (const DataFolderInUse& refused) {
            std::cerr << "quillbrook: " << refused.what() << "\n";
            MessageWindowOptions message;
            message.heading = "Quillbrook is already running";
            message.text =
                "Another copy of the game is using its saved progress.\nClose that copy first, or start "
                "this one with\nits own folder: quillbrook --data-dir FOLDER";
            message.font = config.assets / "fonts" / "DejaVuSans-Bold.ttf";
            if (scripted) {
                // Tests see the window drawn and closed, never waiting for a click.
                message.screenshot = options.screenshot;
                message.frames = options.screenshot.empty() ? 2 : std::max(options.frames, 1L);
            }
            std::string error;
            if (!showMessageWindow(message, &error)) std::cerr << "quillbrook: " << error << "\n";
            return 1;
        } catch (const std::exception&) {
            // Any other trouble with the folder is the host's to report, as for a headless run.
        }
    }

    // Work the window does not need runs while it opens: the glyph and sprite atlas (pure CPU) and
    // the sound output (its own library, which may take a while to find no device).
    auto uiAtlas = std::async(std::launch::async, [fontFile = config.assets / "fonts" / "DejaVuSans-Bold.ttf"] {
        UiAtlas built;
        built.font = GlyphAtlas::fromFile(fontFile.string());
        if (built.font) built.atlas.addFont(*built.font);
        DefaultSprites::addTo(built.atlas);
        return built;
    });
    std::vector<std::string> audioLog;
    auto audio = std::async(std::launch::async, [&audioLog] { return openAudio(audioLog); });

    std::string error;
    DesktopWindow::Options windowOptions;
    windowOptions.vsync = !scripted && !options.stats;
    if (options.windowWidth > 0) {
        windowOptions.width = options.windowWidth;
        windowOptions.height = options.windowHeight;
    }
    std::unique_ptr<DesktopWindow> window = DesktopWindow::open(windowOptions, &error);
    if (!window) {
        std::cerr << "quillbrook: " << error << "\n";
        return 1;
    }

    config.audio = audio.get();
    quillbrook::GameHost host(std::move(config));
    for (const std::string& line : audioLog) host.log().print(line);
    host.log().print("render: " + window->glVersion());

    UiAtlas ui = uiAtlas.get();
    std::optional<GlyphAtlas>& font = ui.font;
    if (!font) host.log().print("render: font missing, text is not drawn");
    SpriteAtlas& atlas = ui.atlas;
    MeshLibrary meshes;
    GlesRenderer renderer(meshes, atlas, font ? &*font : nullptr);
    // The shaders are built and the atlas uploaded after the first frame is shown (the boot
    // scene's, a plain clear), or by that frame itself if it draws more.
    renderer.start();
    SceneRenderer sceneRenderer(atlas);
    sceneRenderer.setTexture("stars", renderer.addTexture(128, 128, DefaultSprites::starField(128), true));

    // QUILLBROOK_OPENER names another opener program (scripted runs use a harmless one).
    const char* opener = std::getenv("QUILLBROOK_OPENER");
    DesktopPlatform platform(*window, host.log(), opener && *opener ? opener : "xdg-open");
    World& world = host.world();
    host.usePlatform(platform);
    if (options.scene.empty())
        host.start("Boot");
    else
        host.startFile(options.scene);

    const Vec2 reference = window->canvas().reference();
    DrawList list;
    PointerInput pointer;
    FrameStats stats;
    // A lowered render resolution: the same canvas at the smaller size, scaled up to the window.
    CanvasScaler lowered(reference);
    auto draw = [&]() {
        int rw = platform.renderWidth(), rh = platform.renderHeight();
        int fw = window->framebufferWidth(), fh = window->framebufferHeight();
        if (rw <= 0 || rh <= 0 || (rw >= fw && rh >= fh)) return renderer.render(list, window->canvas());
        lowered.resize(rw, rh);
        return renderer.renderScaled(list, lowered, fw, fh);
    };
    auto screenshot = [&](const std::string& file) {
        int w = window->framebufferWidth(), h = window->framebufferHeight();
        draw();
        return writePng(file, renderer.readPixels(w, h), w, h);
    };

    // Every frame is paced to the target rate after the swap, whether or not the swap waited for
    // the display (vsync is not honoured everywhere: virtual displays, some drivers). Scripted
    // runs go as fast as they can, unless measured.
    const bool paced = !scripted || options.stats;
    Clock::time_point last = Clock::now();
    Clock::time_point nextFrame = last;
    Clock::time_point measuredFrom = last;
    double cpuFrom = FrameStats::processCpuSeconds();
    double renderCpu = 0;
    bool paused = false;
    bool prepared = false, failed = false;
    std::uint32_t picturesSeen = 0;
    while (!window->closeRequested()) {
        window->pollEvents();
        if (window->backgrounded() != paused) {
            paused = !paused;
            world.setApplicationPaused(paused);
        }
        if (runner && !runner->beforeFrame(world, *window, screenshot)) break;
        Clock::time_point start = Clock::now();
        for (const PointerEvent& e : window->takePointerEvents()) {
            if (e.type == PointerEvent::Type::press && e.inside)
                pointer.press(world, e.position);
            else if (e.type == PointerEvent::Type::release)
                pointer.release(world, e.position);
        }
        float dt =
            scripted ? options.frameTime : std::clamp(std::chrono::duration<float>(start - last).count(), 0.0f, 0.1f);
        last = start;
        world.update(dt);
        // Pictures made during the frame (an avatar, say) join the atlas before anything names them in a draw.
        if (world.pictures().version() != picturesSeen) {
            for (const auto& [name, picture] : world.pictures().all())
                if (atlas.find(name) == kNoSprite) atlas.add(name, picture.width, picture.height, picture.rgba);
            picturesSeen = world.pictures().version();
        }
        const double renderFrom = FrameStats::processCpuSeconds();
        const Vec2 screen = window->canvas().size();
        sceneRenderer.build(world, list, screen.x / screen.y);
        int calls = draw();
        renderCpu += FrameStats::processCpuSeconds() - renderFrom;
        // The picture is shown before the end of the frame's step, which draws nothing: on the
        // boot scene's first frame that step loads the main scene.
        const double swapFrom = FrameStats::processCpuSeconds();
        window->swapBuffers();
        renderCpu += FrameStats::processCpuSeconds() - swapFrom;
        stats.markFirstFrame(Clock::now());
        if (!prepared && !(prepared = renderer.prepare(&error))) {
            std::cerr << "quillbrook: " << error << "\n";
            failed = true;
            break;
        }
        world.endFrame();
        Clock::time_point end = Clock::now();
        stats.addFrame(std::chrono::duration<double, std::milli>(end - start).count(), calls);

        if (paced) {
            const int target = world.time().targetFrameRate;
            const auto period = std::chrono::microseconds(1000000 / (target > 0 ? target : kDefaultFrameRate));
            nextFrame += period;
            // A frame that ran late starts the schedule afresh instead of rushing to catch up; a
            // swap that already waited about a period for the display needs no sleep on top.
            if (nextFrame - end > std::chrono::milliseconds(2))
                std::this_thread::sleep_until(nextFrame);
            else if (nextFrame < end)
                nextFrame = end;
        }
    }
    // Closing the game sends it to the background first, as a phone does: the time is stored and
    // the reminders scheduled.
    if (!paused) world.setApplicationPaused(true);
    const double cpuTo = FrameStats::processCpuSeconds();
    stats.addCpu(std::chrono::duration<double>(Clock::now() - measuredFrom).count(), cpuTo - cpuFrom, renderCpu);
    if (options.stats) std::cout << stats.line() << "\n" << std::flush;
    return failed || (runner && runner->failed()) ? 1 : 0;
}

}  // namespace qb
