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
#include "backends/openal/OpenAlAudioDevice.h"
#include "backends/posix/DataFolderLock.h"
#include "main/FrameRenderer.h"
#include "main/FrameStats.h"
#include "main/InputScript.h"
#include "platform/audio/SilentAudioDevice.h"

namespace qb {
namespace {

using Clock = FrameStats::Clock;

// The pace when the game sets no frame rate of its own.
constexpr int kDefaultFrameRate = 60;

std::unique_ptr<AudioDevice> openAudio(std::vector<std::string>& logLines) {
    std::unique_ptr<AudioDevice> device =
        createOpenAlDevice([&](std::string_view line) { logLines.emplace_back(line); });
    if (device) return device;
    return std::make_unique<SilentAudioDevice>();
}

// The steps of a scripted run: the script file's, a screenshot after N frames, or N frames and
// the end (`--frames` alone); none for play. Nothing when the script cannot be read (the reason is
// on standard error).
std::optional<std::vector<ScriptStep>> scriptSteps(const Options& options) {
    if (!options.script.empty()) {
        std::string error;
        std::optional<InputScript> script = InputScript::load(options.script, options.frameTime, error);
        if (!script) {
            std::cerr << "quillbrook: " << error << "\n";
            return std::nullopt;
        }
        return script->steps();
    }
    if (!options.screenshot.empty())
        return std::vector<ScriptStep>{{ScriptStep::Kind::frames, options.frames, {}},
                                       {ScriptStep::Kind::screenshot, 0, options.screenshot.string()}};
    if (options.frames > 0) return std::vector<ScriptStep>{{ScriptStep::Kind::frames, options.frames, {}}};
    return std::vector<ScriptStep>{};
}

// A second copy on the same data folder is refused before any game window opens, in a small
// window of its own as well as on the terminal. True when this copy is refused; otherwise the
// lock is in the host's configuration.
bool refuseSecondCopy(const Options& options, quillbrook::HostConfig& config, bool scripted) {
    if (config.dataDir.empty()) return false;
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
        return true;
    } catch (const std::exception&) {
        // Any other trouble with the folder is the host's to report, as for a headless run.
    }
    return false;
}

// What a desktop run is made of, built in this order by startUp and taken down in the reverse.
struct DesktopGame {
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<quillbrook::GameHost> host;
    std::unique_ptr<FrameRenderer> frame;
    std::unique_ptr<DesktopPlatform> platform;

    World& world() { return host->world(); }
    // Re-draws the last frame and writes it as a PNG (the script's `screenshot` step).
    bool screenshot(const std::string& file) {
        const int w = window->framebufferWidth(), h = window->framebufferHeight();
        frame->redraw(window->canvas(), platform->renderWidth(), platform->renderHeight());
        return writePng(file, frame->readPixels(w, h), w, h);
    }
};

// Opens the window and builds the game in it, up to the first scene started. Nothing when the
// window cannot open (the reason is on standard error).
std::unique_ptr<DesktopGame> startUp(const Options& options, quillbrook::HostConfig config, bool scripted) {
    // Work the window does not need runs while it opens: the glyph and sprite atlas (pure CPU) and
    // the sound output (its own library, which may take a while to find no device).
    auto art = std::async(std::launch::async, [fontFile = FrameArt::fontFile(config.assets)] {
        FrameArt built;
        built.loadFont(fontFile);
        built.paint();
        return built;
    });
    std::vector<std::string> audioLog;
    auto audio = std::async(std::launch::async, [&audioLog] { return openAudio(audioLog); });

    auto game = std::make_unique<DesktopGame>();
    std::string error;
    DesktopWindow::Options windowOptions;
    windowOptions.vsync = !scripted && !options.stats;
    if (options.windowWidth > 0) {
        windowOptions.width = options.windowWidth;
        windowOptions.height = options.windowHeight;
    }
    game->window = DesktopWindow::open(windowOptions, &error);
    if (!game->window) {
        std::cerr << "quillbrook: " << error << "\n";
        return nullptr;
    }

    config.audio = audio.get();
    game->host = std::make_unique<quillbrook::GameHost>(std::move(config));
    quillbrook::GameHost& host = *game->host;
    for (const std::string& line : audioLog) host.log().print(line);
    host.log().print("render: " + game->window->glVersion());

    game->frame = std::make_unique<FrameRenderer>(art.get());
    // The shaders are built and the atlas uploaded after the first frame is shown (the boot
    // scene's, a plain clear), or by that frame itself if it draws more.
    game->frame->start();
    game->frame->attachLog(host.log());

    // QUILLBROOK_OPENER names another opener program (scripted runs use a harmless one).
    const char* opener = std::getenv("QUILLBROOK_OPENER");
    game->platform =
        std::make_unique<DesktopPlatform>(*game->window, host.log(), opener && *opener ? opener : "xdg-open");
    host.usePlatform(*game->platform);
    if (options.scene.empty())
        host.start("Boot");
    else
        host.startFile(options.scene);
    return game;
}

// Every frame is paced to the game's target rate after the swap, whether or not the swap waited
// for the display (vsync is not honoured everywhere: virtual displays, some drivers).
class FramePacer {
public:
    explicit FramePacer(Clock::time_point start) : next_(start) {}

    // After the frame that ended at `end`: sleeps until the next frame is due.
    void afterFrame(int targetFrameRate, Clock::time_point end) {
        const auto period =
            std::chrono::microseconds(1000000 / (targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate));
        next_ += period;
        // A frame that ran late starts the schedule afresh instead of rushing to catch up; a
        // swap that already waited about a period for the display needs no sleep on top.
        if (next_ - end > std::chrono::milliseconds(2))
            std::this_thread::sleep_until(next_);
        else if (next_ < end)
            next_ = end;
    }

private:
    Clock::time_point next_;
};

// The frame loop: input, update, draw, swap, end of frame, pacing, until the window closes or the
// script ends; then the run's figures.
class DesktopLoop {
public:
    DesktopLoop(DesktopGame& game, const Options& options, ScriptRunner* runner)
        : game_(game),
          options_(options),
          runner_(runner),
          scripted_(runner != nullptr),
          // Scripted runs go as fast as they can, unless measured.
          paced_(!scripted_ || options.stats),
          last_(Clock::now()),
          measuredFrom_(last_),
          cpuFrom_(FrameStats::processCpuSeconds()),
          pacer_(last_) {}

    // Runs frames to the end; gives the exit status.
    int run() {
        while (!game_.window->closeRequested() && frame()) {
        }
        // Closing the game sends it to the background first, as a phone does: the time is stored
        // and the reminders scheduled.
        if (!paused_) game_.world().setApplicationPaused(true);
        const double cpuTo = FrameStats::processCpuSeconds();
        stats_.addCpu(std::chrono::duration<double>(Clock::now() - measuredFrom_).count(), cpuTo - cpuFrom_,
                      renderCpu_);
        if (options_.stats) std::cout << stats_.line() << "\n" << std::flush;
        return failed_ || (runner_ && runner_->failed()) ? 1 : 0;
    }

private:
    // One frame; false when the run ends (the script is done or the renderer failed).
    bool frame() {
        World& world = game_.world();
        DesktopWindow& window = *game_.window;
        window.pollEvents();
        if (window.backgrounded() != paused_) {
            paused_ = !paused_;
            world.setApplicationPaused(paused_);
        }
        if (runner_ &&
            !runner_->beforeFrame(world, window, [this](const std::string& file) { return game_.screenshot(file); }))
            return false;
        const Clock::time_point start = Clock::now();
        takePointer();
        // Scripted runs use the fixed frame time, so they repeat exactly.
        const float dt = scripted_ ? options_.frameTime
                                   : std::clamp(std::chrono::duration<float>(start - last_).count(), 0.0f, 0.1f);
        last_ = start;
        world.update(dt);
        // The first frame is always drawn: it starts the renderer's second half.
        const bool drawn = !prepared_ || !runner_ || runner_->drawsFrame();
        const int calls = drawn ? drawAndSwap() : 0;
        stats_.markFirstFrame(Clock::now());
        std::string error;
        if (!prepared_ && !(prepared_ = game_.frame->prepare(&error))) {
            std::cerr << "quillbrook: " << error << "\n";
            failed_ = true;
            return false;
        }
        world.endFrame();
        const Clock::time_point end = Clock::now();
        stats_.addFrame(std::chrono::duration<double, std::milli>(end - start).count(), calls);
        if (paced_) pacer_.afterFrame(world.time().targetFrameRate, end);
        return true;
    }

    // The window's pointer events since the last frame, fed to the game as a finger.
    void takePointer() {
        for (const PointerEvent& e : game_.window->takePointerEvents()) {
            if (e.type == PointerEvent::Type::press && e.inside)
                pointer_.press(game_.world(), e.position);
            else if (e.type == PointerEvent::Type::release)
                pointer_.release(game_.world(), e.position);
        }
    }

    // Draws the frame and shows it; gives the draw calls. The picture is shown before the end of
    // the frame's step, which draws nothing: on the boot scene's first frame that step loads the
    // main scene.
    int drawAndSwap() {
        DesktopWindow& window = *game_.window;
        const double renderFrom = FrameStats::processCpuSeconds();
        const int calls = game_.frame->draw(game_.world(), window.canvas(), game_.platform->renderWidth(),
                                            game_.platform->renderHeight());
        renderCpu_ += FrameStats::processCpuSeconds() - renderFrom;
        const double swapFrom = FrameStats::processCpuSeconds();
        window.swapBuffers();
        renderCpu_ += FrameStats::processCpuSeconds() - swapFrom;
        return calls;
    }

    DesktopGame& game_;
    const Options& options_;
    ScriptRunner* runner_;
    const bool scripted_;
    const bool paced_;
    PointerInput pointer_;
    FrameStats stats_;
    Clock::time_point last_;
    Clock::time_point measuredFrom_;
    double cpuFrom_;
    double renderCpu_ = 0;
    FramePacer pacer_;
    bool paused_ = false;
    bool prepared_ = false;
    bool failed_ = false;
};

}  // namespace

int runDesktop(const Options& options, quillbrook::HostConfig config) {
    std::optional<std::vector<ScriptStep>> steps = scriptSteps(options);
    if (!steps) return 2;
    // Scripted runs (a script, a screenshot, a number of frames) use the fixed frame time, so they
    // repeat exactly and need no pacing.
    const bool scripted = !options.script.empty() || !options.screenshot.empty() || options.frames > 0;
    std::optional<ScriptRunner> runner;
    if (scripted) runner.emplace(std::move(*steps));
    if (refuseSecondCopy(options, config, scripted)) return 1;
    std::unique_ptr<DesktopGame> game = startUp(options, std::move(config), scripted);
    if (!game) return 1;
    return DesktopLoop(*game, options, runner ? &*runner : nullptr).run();
}

}  // namespace qb
