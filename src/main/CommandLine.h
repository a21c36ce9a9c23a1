#pragma once
// The one executable's options: one table (CommandLine.cpp) gives each option's name, its
// argument, the runs that take it and its help line; the parser, --help and every error message
// are made from it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backends/standin/StandinSocialNetwork.h"

namespace qb {

// The sides --window accepts, in screen units.
inline constexpr long kMinWindowSide = 64;
inline constexpr long kMaxWindowSide = 8192;

struct Options {
    bool help = false;     // --help: print the usage and stop
    bool version = false;  // --version: print the version and stop
    bool headless = false;
    std::filesystem::path dataDir;  // empty: the user's data folder
    uint64_t seed = 1;
    bool seedGiven = false;
    float frameTime = 1.0f / 60.0f;
    bool control = false;
    bool autoplay = false;
    long levels = -1;         // -1: until stopped
    bool details = false;     // --details: the bot's lines carry the profile and the fight's figures
    bool retryVideo = false;  // --retry-video: the bot watches a video on every attempt, retries too
    std::filesystem::path screenshot;
    long frames = -1;
    bool stats = false;
    std::filesystem::path audioOut;         // --audio-out: a headless run writes its sound here (wave)
    std::filesystem::path scene;            // start this scene file instead of "Boot" (tests, tools)
    std::filesystem::path script;           // scripted input for the window (see docs/desktop.md)
    int windowWidth = 0, windowHeight = 0;  // --window: the window's size; 0: the default
    bool notifications = false;             // list the pending reminders of the data folder and exit
    // The local stand-in services (see docs/standin-services.md).
    std::optional<float> adLoadSeconds;
    std::optional<float> adFillRate;
    std::optional<LoginAnswer> login;
};

// Where the options come from: the desktop program's command line, or the browser's page, which
// passes a few from its address and runs the bot in its own window.
enum class FrontEnd { desktop, page };

// Parses argv; on a bad argument returns nothing and fills `error` with a message for the user.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error,
                                        FrontEnd front = FrontEnd::desktop);
std::string usage();
// The usage followed by one line on each option (--help).
std::string helpText();
// Every option's name, in the order --help lists them.
std::vector<std::string> optionNames();
// "quillbrook 0.1.0"
std::string versionLine();
// $XDG_DATA_HOME/quillbrook, else ~/.local/share/quillbrook.
std::filesystem::path defaultDataDir();

}  // namespace qb
