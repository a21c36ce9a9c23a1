#include "main/CommandLine.h"

#include "platform/text/NumberText.h"

#ifndef QB_VERSION
#define QB_VERSION "unknown"
#endif

namespace qb {

namespace {
// The shortest fixed frame time taken, in seconds.
constexpr double kShortestFrameTime = 0.001;

template <class T>
bool parseNumber(const std::string& text, T& out) {
    std::optional<T> value;
    if constexpr (std::is_floating_point_v<T>) {
        value = parseDouble(text);
    } else {
        value = parseInteger<T>(text);
    }
    if (value) out = *value;
    return value.has_value();
}
}  // namespace

std::string usage() {
    return "usage: quillbrook [--help] [--version] [--headless] [--data-dir DIR] [--seed N] [--frame-time SECONDS]\n"
           "                  [--control] [--autoplay [--levels N] [--details] [--retry-video]]\n"
           "                  [--screenshot FILE --frames N] [--stats] [--audio-out FILE]\n"
           "                  [--scene FILE] [--script FILE] [--window WIDTHxHEIGHT]\n"
           "                  [--ad-load-seconds S] [--ad-fill-rate R] [--login ask|accept|cancel]\n"
           "       quillbrook --notifications [--data-dir DIR]";
}

std::string helpText() {
    return usage() +
           "\n\n"
           "  (no option)          the game in a window; the mouse is the finger\n"
           "  --headless           no window, GPU or sound, fixed frame time\n"
           "  --data-dir DIR       keep the profile and the log in DIR (default: " +
           defaultDataDir().string() +
           ")\n"
           "  --seed N             seed of the random generator (default 1)\n"
           "  --frame-time SECONDS fixed frame time of headless and scripted runs, 0.001 to 1 (default 1/60)\n"
           "  --control            text commands on standard input drive the game\n"
           "  --autoplay           a bot plays and prints one line per level; --levels N stops after N\n"
           "  --details            the bot's lines also carry the profile and the fight's figures\n"
           "  --retry-video        the bot also watches a video when it retries a lost level\n"
           "  --screenshot FILE    render --frames N frames and write the last one as a PNG\n"
           "  --frames N           stop after N frames\n"
           "  --stats              one line of frame figures at exit\n"
           "  --audio-out FILE     with --headless: mix the run's sound as heard and write it as a wave file\n"
           "  --scene FILE         start this scene file instead of the game's first scene\n"
           "  --script FILE        scripted clicks and screenshots for the window\n"
           "  --window WxH         the window's size in screen units (default 540x960)\n"
           "  --help, --version    print this text or the version and stop\n"
           "\n"
           "The game's data is found beside the executable; QUILLBROOK_ASSETS names another folder.";
}

std::string versionLine() { return std::string("quillbrook ") + QB_VERSION; }

std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        // Asking for help or the version answers that alone, whatever else is on the line.
        if (a == "--help" || a == "-h") {
            Options help;
            help.help = true;
            return help;
        }
        if (a == "--version") {
            Options version;
            version.version = true;
            return version;
        }
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--control") {
            o.control = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--details") {
            o.details = true;
        } else if (a == "--retry-video") {
            o.retryVideo = true;
        } else if (a == "--notifications") {
            o.notifications = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            o.dataDir = *v;
        } else if (a == "--seed") {
            const std::string* v = value("a whole number");
            if (!v) return std::nullopt;
            if (!parseNumber(*v, o.seed)) {
                error = "--seed needs a non-negative whole number, not '" + *v + "'";
                return std::nullopt;
            }
            o.seedGiven = true;
        } else if (a == "--frame-time") {
            const std::string* v = value("seconds");
            if (!v) return std::nullopt;
            double seconds = 0;
            // Below a millisecond a frame hardly moves the game (and far below, the value is 0 as
            // a single-precision real): game time would stand still and the run never end.
            if (!parseNumber(*v, seconds) || !(seconds >= kShortestFrameTime) || seconds > 1) {
                error = "--frame-time needs seconds from 0.001 to 1, not '" + *v + "'";
                return std::nullopt;
            }
            o.frameTime = static_cast<float>(seconds);
        } else if (a == "--levels" || a == "--frames") {
            const std::string* v = value("a whole number");
            if (!v) return std::nullopt;
            long n = 0;
            if (!parseNumber(*v, n) || n < 1) {
                error = a + " needs a whole number of at least 1, not '" + *v + "'";
                return std::nullopt;
            }
            (a == "--levels" ? o.levels : o.frames) = n;
        } else if (a == "--scene" || a == "--script") {
            const std::string* v = value("a file name");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = a + " needs a file name";
                return std::nullopt;
            }
            (a == "--scene" ? o.scene : o.script) = *v;
        } else if (a == "--ad-load-seconds" || a == "--ad-fill-rate") {
            const std::string* v = value("a number");
            if (!v) return std::nullopt;
            double n = 0;
            bool load = a == "--ad-load-seconds";
            if (!parseNumber(*v, n) || !(n >= 0) || (load && n > 3600) || (!load && n > 1)) {
                error =
                    a + (load ? " needs seconds from 0 to 3600" : " needs a share from 0 to 1") + ", not '" + *v + "'";
                return std::nullopt;
            }
            (load ? o.adLoadSeconds : o.adFillRate) = static_cast<float>(n);
        } else if (a == "--login") {
            const std::string* v = value("ask, accept or cancel");
            if (!v) return std::nullopt;
            if (*v == "ask")
                o.login = LoginAnswer::ask;
            else if (*v == "accept")
                o.login = LoginAnswer::accept;
            else if (*v == "cancel")
                o.login = LoginAnswer::cancel;
            else {
                error = "--login needs ask, accept or cancel, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--window") {
            const std::string* v = value("a size such as 540x960");
            if (!v) return std::nullopt;
            const std::size_t x = v->find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !parseNumber(v->substr(0, x), w) || !parseNumber(v->substr(x + 1), h) ||
                w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide) {
                error = "--window needs WIDTHxHEIGHT, each from " + std::to_string(kMinWindowSide) + " to " +
                        std::to_string(kMaxWindowSide) + ", not '" + *v + "'";
                return std::nullopt;
            }
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (a == "--audio-out") {
            const std::string* v = value("a file name");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--audio-out needs a file name";
                return std::nullopt;
            }
            o.audioOut = *v;
        } else if (a == "--screenshot") {
            const std::string* v = value("a file name");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
    }
    if (!o.screenshot.empty() && o.frames < 0) {
        error = "--screenshot needs --frames N";
        return std::nullopt;
    }
    if (!o.script.empty() && (o.headless || !o.screenshot.empty())) {
        error = "--script drives the window; it cannot be combined with --headless or --screenshot";
        return std::nullopt;
    }
    if (o.windowWidth > 0 && o.headless) {
        error = "--window sizes the window; it cannot be combined with --headless";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot needs the window; it cannot be combined with --headless";
        return std::nullopt;
    }
    if (!o.audioOut.empty() && !o.headless) {
        error = "--audio-out records a headless run; it needs --headless";
        return std::nullopt;
    }
    if (o.notifications && (o.headless || o.control || o.autoplay || o.stats || o.seedGiven || o.frames > 0 ||
                            !o.screenshot.empty() || !o.scene.empty() || !o.script.empty())) {
        error = "--notifications takes only --data-dir";
        return std::nullopt;
    }
    if (o.control && o.autoplay) {
        error = "--control and --autoplay cannot be combined";
        return std::nullopt;
    }
    if (o.levels > 0 && !o.autoplay) {
        error = "--levels needs --autoplay";
        return std::nullopt;
    }
    if ((o.details || o.retryVideo) && !o.autoplay) {
        error = std::string(o.details ? "--details" : "--retry-video") + " needs --autoplay";
        return std::nullopt;
    }
    return o;
}

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "quillbrook";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quillbrook";
    return std::filesystem::current_path() / "quillbrook-data";
}

}  // namespace qb
