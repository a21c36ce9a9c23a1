// The one executable: the desktop game, or the headless game for tests, tools and the bot.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "backends/headless/ControlSession.h"
#include "backends/headless/HeadlessRunner.h"
#include "backends/posix/FileStoreMedium.h"
#include "main/Autoplay.h"
#include "main/CommandLine.h"
#include "main/FrameStats.h"
#include "main/GameHost.h"
#include "platform/scene/SceneError.h"
#include "platform/store/MemoryStoreMedium.h"

#ifdef QB_HAVE_DESKTOP
#include "backends/openal/OpenAlMixRecorder.h"
#include "main/DesktopMain.h"
#endif

namespace {

// The value as a quoted string that a script can read back: quotes and backslashes escaped.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// One line per reminder still to come, soonest first.
int listNotifications(const std::filesystem::path& dataDir) {
    qb::Log log;
    log.setEcho(true);
    qb::SystemWallClock clock;
    // Read only: the game may be running on the folder, in the middle of writing its schedule.
    std::unique_ptr<qb::StoreMedium> medium;
    if (std::filesystem::is_directory(dataDir / "sdk")) {
        auto file = std::make_unique<qb::FileStoreMedium>(dataDir / "sdk", nullptr, "notifications.json");
        file->setReadOnly(true);
        medium = std::move(file);
    } else {
        medium = std::make_unique<qb::MemoryStoreMedium>();
    }
    qb::StandinNotifications notifications(std::move(medium), clock, log);
    for (const auto& p : notifications.pending()) {
        std::cout << "id=" << p.notification.id
                  << " due=" << quoted(qb::WallClock::formatLocal(p.due).value_or(std::to_string(p.due)))
                  << " title=" << quoted(p.notification.title) << " message=" << quoted(p.notification.message) << "\n";
    }
    return 0;
}

int runHeadless(quillbrook::GameHost& host, const qb::Options& options) {
    qb::HeadlessRunner runner(host.world(), options.frameTime);
    if (options.control) {
        qb::ControlSession session(runner, host.store(), host.log(), host.controlHooks());
        // The boot scene hands over to the game scene at the end of its first frame; commands
        // start once the game scene has run its first frame, as a player first sees it.
        session.begin();
        std::string line;
        // The game quitting (its quit button) ends the run after the command that caused it.
        while (!session.quitRequested() && !host.headlessPlatform().quitRequested() && std::getline(std::cin, line)) {
            std::cout << session.execute(line) << '\n' << std::flush;
        }
        return 0;
    }
    // From here on nothing draws the world or reads a pose that only a renderer would: the
    // animators hold those poses instead of evaluating them every frame.
    qb::AnimationSystem::of(host.world()).setDrawn(false);
    if (options.autoplay) {
        auto toOutput = [](const std::string& line) { std::cout << line << '\n' << std::flush; };
        auto toErrors = [](const std::string& line) { std::cerr << line << '\n'; };
        quillbrook::AutoplayPolicy policy;
        policy.details = options.details;
        policy.videoOnRetry = options.retryVideo;
        quillbrook::Autoplay bot(runner, toOutput, options.seed, policy);
        int status = bot.run(options.levels, toErrors);
        if (options.stats) {
            const qb::FrameTime& time = host.world().time();
            std::printf("frames=%llu game_seconds=%.2f\n", static_cast<unsigned long long>(time.frameCount), time.time);
        }
        return status;
    }
    long frames = options.frames;
    qb::FrameStats stats;
    for (long i = 0; (frames < 0 || i < frames) && !host.headlessPlatform().quitRequested(); ++i) {
        auto start = qb::FrameStats::Clock::now();
        runner.frame();
        auto end = qb::FrameStats::Clock::now();
        // No window: no draw calls; the first frame is the first simulated one.
        stats.addFrame(std::chrono::duration<double, std::milli>(end - start).count(), 0);
        stats.markFirstFrame(end);
    }
    if (options.stats) std::cout << stats.line() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<qb::Options> options = qb::parseCommandLine(args, error);
    if (!options) {
        std::cerr << "quillbrook: " << error << "\n" << qb::usage() << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << qb::helpText() << "\n";
        return 0;
    }
    if (options->version) {
        std::cout << qb::versionLine() << "\n";
        return 0;
    }
    try {
        if (options->notifications)
            return listNotifications(options->dataDir.empty() ? qb::defaultDataDir() : options->dataDir);
        quillbrook::HostConfig config;
        config.assets = quillbrook::GameHost::defaultAssets();
        // The bot plays on a profile in memory unless told where to keep one, so that a run repeats
        // exactly and never touches the player's own progress.
        if (!options->dataDir.empty())
            config.dataDir = options->dataDir;
        else if (!options->autoplay)
            config.dataDir = qb::defaultDataDir();
        config.seed = options->seed;
        config.echoLog = !options->control && !options->autoplay;
        config.services.adLoadSeconds = options->adLoadSeconds;
        config.services.adFillRate = options->adFillRate;
        // The window asks the player; without one a login is accepted unless told otherwise.
        config.services.login =
            options->login.value_or(options->headless ? qb::LoginAnswer::accept : qb::LoginAnswer::ask);
#ifdef QB_HAVE_DESKTOP
        if (!options->headless) return qb::runDesktop(*options, std::move(config));
#endif
#ifdef QB_HAVE_DESKTOP
        qb::OpenAlMixRecorder* recorder = nullptr;
        if (!options->audioOut.empty()) {
            auto mixer = qb::OpenAlMixRecorder::create(
                options->frameTime, [](std::string_view line) { std::cerr << "quillbrook: " << line << "\n"; });
            if (!mixer) return 1;
            recorder = mixer.get();
            config.audio = std::move(mixer);
        }
#else
        if (!options->audioOut.empty()) {
            std::cerr << "quillbrook: --audio-out needs a build with sound output\n";
            return 1;
        }
#endif
        quillbrook::GameHost host(std::move(config));
        if (options->scene.empty())
            host.start("Boot");
        else
            host.startFile(options->scene);
        int status = runHeadless(host, *options);
#ifdef QB_HAVE_DESKTOP
        if (recorder) {
            std::string writeError;
            if (!recorder->write(options->audioOut, writeError)) {
                std::cerr << "quillbrook: " << writeError << "\n";
                return 1;
            }
        }
#endif
        return status;
    } catch (const qb::SceneError& e) {
        std::cerr << "quillbrook: bad scene data: " << e.what() << "\n";
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "quillbrook: " << e.what() << "\n";
        return 1;
    }
}
