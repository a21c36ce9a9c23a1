#include "main/CommandLine.h"

#include <array>
#include <limits>
#include <string_view>

#include "platform/text/NumberText.h"

#ifndef QB_VERSION
#define QB_VERSION "unknown"
#endif

namespace qb {

namespace {

// The runs a command line can ask for. Each option lists the runs that take it; any other run
// refuses it with a message made from the table.
constexpr unsigned kWindow = 1;          // the desktop game in a window (no --headless)
constexpr unsigned kHeadless = 2;        // --headless
constexpr unsigned kBot = 4;             // --autoplay
constexpr unsigned kControl = 8;         // --control
constexpr unsigned kNotifications = 16;  // --notifications: list the reminders and stop
constexpr unsigned kPage = 32;           // the game in the browser's page (its address gives the options)
constexpr unsigned kGame = kWindow | kHeadless | kBot | kControl | kPage;  // every run that plays the game

// What follows an option on the command line.
enum class Argument {
    none,    // a switch
    folder,  // a folder name, not empty
    file,    // a file name, not empty
    seed,    // a whole number of 64 bits, 0 or more
    count,   // a whole number from `low` on
    real,    // a real from `low` to `high`
    choice,  // one of the words of the argument's name, "ask|accept|cancel"
    size,    // WIDTHxHEIGHT, each side from `low` to `high`
};

// An option's value as read, before it is stored in the options.
struct Value {
    std::string text;
    uint64_t whole = 0;
    long count = 0;
    double real = 0;
    int width = 0, height = 0;
};

struct OptionSpec {
    std::string_view name = {};
    std::string_view alias = {};  // another spelling, not shown in the usage
    Argument argument = Argument::none;
    std::string_view metavar = {};  // the argument as the usage and the help show it
    double low = 0, high = 0;       // range of a count, real or size
    std::string_view unit = {};     // a real's unit in the refusal: "seconds from 0 to 1"
    std::string_view missing = {};  // what the option needs when its value is not there
    unsigned runs = kGame;
    std::string_view purpose = {};   // an option of the window alone: what it does there, for the refusal
    std::string_view excludes = {};  // an option it cannot be given with
    std::string_view needs = {};     // an option it cannot go without
    int usageLine = 0;               // the line of the usage it is shown on
    std::string_view help = {};
    void (*store)(Options&, const Value&) = nullptr;
};

// The place of the default data folder in a help line.
constexpr std::string_view kDefaultDataDirMark = "{default}";

// clang-format off
constexpr std::array kOptions{
    OptionSpec{.name = "--help", .alias = "-h", .runs = kGame | kNotifications,
               .help = "print this text and stop"},
    OptionSpec{.name = "--version", .runs = kGame | kNotifications, .help = "print the version and stop"},
    OptionSpec{.name = "--headless",
               .help = "no window, GPU or sound, fixed frame time",
               .store = [](Options& o, const Value&) { o.headless = true; }},
    OptionSpec{.name = "--data-dir", .argument = Argument::folder, .metavar = "DIR", .missing = "a folder",
               .runs = kGame | kNotifications,
               .help = "keep the profile, the log and the local services' files in DIR (default: {default})",
               .store = [](Options& o, const Value& v) { o.dataDir = v.text; }},
    OptionSpec{.name = "--seed", .argument = Argument::seed, .metavar = "N", .missing = "a whole number",
               .help = "seed of the random generator (default 1)",
               .store = [](Options& o, const Value& v) { o.seed = v.whole; o.seedGiven = true; }},
    // Below a millisecond a frame hardly moves the game (and far below, the value is 0 as a
    // single-precision real): game time would stand still and the run never end.
    OptionSpec{.name = "--frame-time", .argument = Argument::real, .metavar = "SECONDS", .low = 0.001, .high = 1,
               .unit = "seconds", .missing = "seconds",
               .help = "fixed frame time of headless and scripted runs, 0.001 to 1 (default 1/60)",
               .store = [](Options& o, const Value& v) { o.frameTime = static_cast<float>(v.real); }},
    // Both play without a window on the desktop; the browser's page runs the bot in its own.
    OptionSpec{.name = "--control", .runs = kHeadless, .purpose = "drives the game without a window",
               .excludes = "--autoplay", .usageLine = 1,
               .help = "with --headless: text commands on standard input drive the game (docs/control-protocol.md)",
               .store = [](Options& o, const Value&) { o.control = true; }},
    OptionSpec{.name = "--autoplay", .runs = kHeadless | kPage, .purpose = "plays without a window", .usageLine = 1,
               .help = "with --headless: a bot plays and prints one line per level (docs/autoplay.md)",
               .store = [](Options& o, const Value&) { o.autoplay = true; }},
    OptionSpec{.name = "--levels", .argument = Argument::count, .metavar = "N", .low = 1,
               .missing = "a whole number", .runs = kBot, .usageLine = 1,
               .help = "the bot stops after N levels",
               .store = [](Options& o, const Value& v) { o.levels = v.count; }},
    OptionSpec{.name = "--details", .runs = kBot, .usageLine = 1,
               .help = "the bot's lines also carry the profile and the fight's figures",
               .store = [](Options& o, const Value&) { o.details = true; }},
    OptionSpec{.name = "--retry-video", .runs = kBot, .usageLine = 1,
               .help = "the bot also watches a video when it retries a lost level",
               .store = [](Options& o, const Value&) { o.retryVideo = true; }},
    OptionSpec{.name = "--screenshot", .argument = Argument::file, .metavar = "FILE", .missing = "a file name",
               .runs = kWindow, .purpose = "needs the window", .needs = "--frames", .usageLine = 2,
               .help = "render --frames N frames and write the last one as a PNG",
               .store = [](Options& o, const Value& v) { o.screenshot = v.text; }},
    OptionSpec{.name = "--frames", .argument = Argument::count, .metavar = "N", .low = 1,
               .missing = "a whole number", .usageLine = 2,
               .help = "stop after N frames",
               .store = [](Options& o, const Value& v) { o.frames = v.count; }},
    OptionSpec{.name = "--stats", .usageLine = 2,
               .help = "one line of frame figures at exit",
               .store = [](Options& o, const Value&) { o.stats = true; }},
    OptionSpec{.name = "--audio-out", .argument = Argument::file, .metavar = "FILE", .missing = "a file name",
               .runs = kHeadless, .purpose = "records a headless run", .usageLine = 2,
               .help = "with --headless: mix the run's sound as a player hears it and write it to FILE as a "
                       "wave file (16-bit stereo, 44100 Hz)",
               .store = [](Options& o, const Value& v) { o.audioOut = v.text; }},
    OptionSpec{.name = "--scene", .argument = Argument::file, .metavar = "FILE", .missing = "a file name",
               .usageLine = 3,
               .help = "start this scene file instead of the game's first scene",
               .store = [](Options& o, const Value& v) { o.scene = v.text; }},
    OptionSpec{.name = "--script", .argument = Argument::file, .metavar = "FILE", .missing = "a file name",
               .runs = kWindow, .purpose = "drives the window", .excludes = "--screenshot", .usageLine = 3,
               .help = "scripted clicks and screenshots for the window (docs/desktop.md)",
               .store = [](Options& o, const Value& v) { o.script = v.text; }},
    OptionSpec{.name = "--window", .argument = Argument::size, .metavar = "WxH",
               .low = static_cast<double>(kMinWindowSide), .high = static_cast<double>(kMaxWindowSide),
               .missing = "a size such as 540x960", .runs = kWindow, .purpose = "sizes the window",
               .usageLine = 3,
               .help = "the window's size in screen units (default 540x960; any shape)",
               .store = [](Options& o, const Value& v) { o.windowWidth = v.width; o.windowHeight = v.height; }},
    OptionSpec{.name = "--ad-load-seconds", .argument = Argument::real, .metavar = "S", .low = 0, .high = 3600,
               .unit = "seconds", .missing = "a number", .usageLine = 4,
               .help = "the local advertising service takes S seconds to load an ad, 0 to 3600 (default 1)",
               .store = [](Options& o, const Value& v) { o.adLoadSeconds = static_cast<float>(v.real); }},
    OptionSpec{.name = "--ad-fill-rate", .argument = Argument::real, .metavar = "R", .low = 0, .high = 1,
               .unit = "a share", .missing = "a number", .usageLine = 4,
               .help = "the share of ad loads that fill, 0 to 1 (default 1)",
               .store = [](Options& o, const Value& v) { o.adFillRate = static_cast<float>(v.real); }},
    OptionSpec{.name = "--login", .argument = Argument::choice, .metavar = "ask|accept|cancel",
               .missing = "ask, accept or cancel", .usageLine = 4,
               .help = "how the local social network answers a login: ask shows a dialog (the default in "
                       "a window), accept (the default headless) or cancel",
               .store = [](Options& o, const Value& v) {
                   o.login = v.text == "ask" ? LoginAnswer::ask
                           : v.text == "accept" ? LoginAnswer::accept : LoginAnswer::cancel;
               }},
    OptionSpec{.name = "--notifications", .runs = kNotifications,
               .help = "list the reminders still to come in the data folder, soonest first, and stop",
               .store = [](Options& o, const Value&) { o.notifications = true; }},
};
// clang-format on

// Each option once, and every option another one names is in the table.
constexpr bool listed(std::string_view name) {
    for (const OptionSpec& spec : kOptions)
        if (spec.name == name) return true;
    return false;
}
static_assert([] {
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        for (std::size_t j = i + 1; j < kOptions.size(); ++j)
            if (kOptions[i].name == kOptions[j].name) return false;
        if (!kOptions[i].needs.empty() && !listed(kOptions[i].needs)) return false;
        if (!kOptions[i].excludes.empty() && !listed(kOptions[i].excludes)) return false;
    }
    return true;
}());

const OptionSpec* find(std::string_view name) {
    for (const OptionSpec& spec : kOptions)
        if (spec.name == name || (!spec.alias.empty() && spec.alias == name)) return &spec;
    return nullptr;
}

std::size_t indexOf(const OptionSpec& spec) { return static_cast<std::size_t>(&spec - kOptions.data()); }

std::string join(const std::vector<std::string>& words, std::string_view last) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += i + 1 == words.size() ? last : ", ";
        out += words[i];
    }
    return out;
}

// The words of a choice's argument, "ask|accept|cancel".
std::vector<std::string> choices(const OptionSpec& spec) {
    std::vector<std::string> words;
    std::string_view rest = spec.metavar;
    for (std::size_t bar; (bar = rest.find('|')) != std::string_view::npos; rest.remove_prefix(bar + 1))
        words.emplace_back(rest.substr(0, bar));
    words.emplace_back(rest);
    return words;
}

// What a value that cannot be read should have been: "seconds from 0.001 to 1".
std::string wants(const OptionSpec& spec) {
    switch (spec.argument) {
        case Argument::seed:
            return "a non-negative whole number";
        case Argument::count:
            return "a whole number of at least " + printDouble(spec.low);
        case Argument::real:
            return std::string(spec.unit) + " from " + printDouble(spec.low) + " to " + printDouble(spec.high);
        case Argument::choice:
            return join(choices(spec), " or ");
        case Argument::size:
            return "WIDTHxHEIGHT, each from " + printDouble(spec.low) + " to " + printDouble(spec.high);
        case Argument::none:
        case Argument::folder:
        case Argument::file:
            break;
    }
    return std::string(spec.missing);
}

bool inRange(const OptionSpec& spec, double value) { return value >= spec.low && value <= spec.high; }

// Reads the text after an option as its argument asks; false when it cannot be.
bool read(const OptionSpec& spec, const std::string& text, Value& value) {
    value.text = text;
    switch (spec.argument) {
        case Argument::none:
            return true;
        case Argument::folder:
        case Argument::file:
            return !text.empty();
        case Argument::seed: {
            std::optional<uint64_t> n = parseInteger<uint64_t>(text);
            if (n) value.whole = *n;
            return n.has_value();
        }
        case Argument::count: {
            std::optional<long> n = parseInteger<long>(text);
            if (n) value.count = *n;
            return n && static_cast<double>(*n) >= spec.low;
        }
        case Argument::real: {
            std::optional<double> n = parseDouble(text);
            if (n) value.real = *n;
            return n && inRange(spec, *n);
        }
        case Argument::choice:
            for (const std::string& word : choices(spec))
                if (text == word) return true;
            return false;
        case Argument::size: {
            const std::size_t x = text.find('x');
            if (x == std::string::npos) return false;
            std::optional<long> w = parseInteger<long>(std::string_view(text).substr(0, x));
            std::optional<long> h = parseInteger<long>(std::string_view(text).substr(x + 1));
            if (!w || !h || !inRange(spec, static_cast<double>(*w)) || !inRange(spec, static_cast<double>(*h)))
                return false;
            value.width = static_cast<int>(*w);
            value.height = static_cast<int>(*h);
            return true;
        }
    }
    return false;
}

// The option that asks for a run: "--autoplay" for the bot's.
std::string_view optionOf(unsigned run) {
    switch (run) {
        case kHeadless:
            return "--headless";
        case kBot:
            return "--autoplay";
        case kControl:
            return "--control";
        case kNotifications:
            return "--notifications";
        default:
            return "";
    }
}

// "--screenshot FILE", as the usage and the help show an option.
std::string synopsis(const OptionSpec& spec) {
    std::string out(spec.name);
    if (!spec.metavar.empty()) {
        out += ' ';
        out += spec.metavar;
    }
    return out;
}

// The options a run takes besides asking for help or the version, other than the one asking for it.
std::vector<std::string> takenBy(unsigned run) {
    std::vector<std::string> names;
    for (const OptionSpec& spec : kOptions)
        if ((spec.runs & run) && spec.store && spec.name != optionOf(run)) names.emplace_back(spec.name);
    return names;
}

// The options a run alone takes: "--levels", "--details" and "--retry-video" for the bot's.
std::vector<std::string> onlyFor(unsigned run) {
    std::vector<std::string> names;
    for (const OptionSpec& spec : kOptions)
        if (spec.runs == run) names.emplace_back(spec.name);
    return names;
}

// The options of the desktop's runs without a window: "--control" and "--autoplay".
std::vector<std::string> withoutWindow() {
    std::vector<std::string> names;
    for (const OptionSpec& spec : kOptions)
        if ((spec.runs & kHeadless) && !(spec.runs & kWindow)) names.emplace_back(spec.name);
    return names;
}

// Why an option given on a run that does not take it is refused.
std::string refusal(const OptionSpec& spec, unsigned run) {
    const std::string name(spec.name);
    std::string purpose;  // " drives the window; it"
    if (!spec.purpose.empty()) {
        purpose += ' ';
        purpose += spec.purpose;
        purpose += "; it";
    }
    // An option of the window alone, on a run without one.
    if ((spec.runs & kWindow) && (run & kHeadless)) {
        std::vector<std::string> others{"--headless"};
        if (!spec.excludes.empty()) others.emplace_back(spec.excludes);
        return name + purpose + " cannot be combined with " + join(others, " or ");
    }
    // An option of a run that another option asks for.
    for (unsigned bit = kHeadless; bit <= kNotifications; bit <<= 1)
        if (spec.runs & bit) return name + purpose + " needs " + std::string(optionOf(bit));
    return name + " is not taken by the browser's page";
}

// The checks between options, once every one has been read: the runs each option belongs to, and
// the options it needs or cannot go with. Returns the first problem, in the table's order.
std::optional<std::string> checkCombination(const Options& o, const std::array<bool, kOptions.size()>& given,
                                            FrontEnd front) {
    if (o.notifications) {
        for (const OptionSpec& spec : kOptions)
            if (given[indexOf(spec)] && !(spec.runs & kNotifications))
                return std::string(optionOf(kNotifications)) + " takes only " + join(takenBy(kNotifications), " and ");
        return std::nullopt;
    }
    const unsigned screen = front == FrontEnd::page ? kPage : kWindow;
    const unsigned run = (o.headless ? kHeadless : screen) | (o.autoplay ? kBot : 0) | (o.control ? kControl : 0);
    for (const OptionSpec& spec : kOptions) {
        if (!given[indexOf(spec)]) continue;
        const std::string name(spec.name);
        if (!spec.needs.empty() && !given[indexOf(*find(spec.needs))])
            return name + " needs " + synopsis(*find(spec.needs));
        if (!spec.excludes.empty() && given[indexOf(*find(spec.excludes))]) {
            if (spec.runs & kWindow) return refusal(spec, kHeadless);
            return name + " and " + std::string(spec.excludes) + " cannot be combined";
        }
        if (!(spec.runs & run)) return refusal(spec, run);
    }
    return std::nullopt;
}

}  // namespace

std::string usage() {
    std::vector<std::string> lines;
    for (const OptionSpec& spec : kOptions) {
        // Shown inside the option they go with: the bot's own, and one that another one needs.
        if (spec.runs == kBot || spec.runs == kNotifications) continue;
        bool needed = false;
        for (const OptionSpec& other : kOptions) needed |= other.needs == spec.name;
        if (needed) continue;
        std::string item = "[";
        item += synopsis(spec);
        if (!spec.needs.empty()) item += ' ' + synopsis(*find(spec.needs));
        if (spec.name == optionOf(kBot))
            for (const OptionSpec& bot : kOptions)
                if (bot.runs == kBot) item += " [" + synopsis(bot) + ']';
        item += ']';
        if (lines.size() <= static_cast<std::size_t>(spec.usageLine)) lines.resize(spec.usageLine + 1);
        std::string& line = lines[spec.usageLine];
        if (!line.empty()) line += ' ';
        line += item;
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += i == 0 ? "usage: quillbrook " : "\n                  ";
        out += lines[i];
    }
    // The runs of their own: the options they take besides asking for help.
    for (const OptionSpec& spec : kOptions) {
        if (spec.runs != kNotifications) continue;
        out += "\n       quillbrook " + synopsis(spec);
        for (const OptionSpec& other : kOptions)
            if ((other.runs & kNotifications) && other.store && &other != &spec) out += " [" + synopsis(other) + "]";
    }
    return out;
}

std::string helpText() {
    constexpr std::size_t kColumn = 20;  // the options' column, after two spaces
    constexpr std::size_t kWidth = 100;  // help lines are wrapped at this width
    auto line = [&](const std::string& left, std::string_view help) {
        const std::string indent(kColumn + 3, ' ');
        std::string out(2, ' ');
        out += left;
        if (left.size() <= kColumn) {
            out.append(kColumn + 1 - left.size(), ' ');
        } else {
            out += '\n';
            out += indent;
        }
        std::size_t width = indent.size();
        while (!help.empty()) {
            const std::size_t space = help.find(' ');
            const std::string_view word = help.substr(0, space);
            if (width > indent.size() && width + 1 + word.size() > kWidth) {
                out += '\n';
                out += indent;
                width = indent.size();
            } else if (width > indent.size()) {
                out += ' ';
                ++width;
            }
            out += word;
            width += word.size();
            help.remove_prefix(space == std::string_view::npos ? help.size() : space + 1);
        }
        return out + "\n";
    };
    std::string out = usage() + "\n\n" + line("(no option)", "the game in a window; the mouse is the finger");
    for (const OptionSpec& spec : kOptions) {
        std::string help(spec.help);
        if (std::size_t mark = help.find(kDefaultDataDirMark); mark != std::string::npos)
            help.replace(mark, kDefaultDataDirMark.size(), defaultDataDir().string());
        out += line(synopsis(spec), help);
    }
    out += '\n';
    out += join(onlyFor(kBot), " and ");
    out += " need --autoplay.\n";
    out += join(onlyFor(kWindow), " and ");
    out += " need the window (not --headless).\n";
    out += join(withoutWindow(), " and ");
    out += " need --headless (the browser's page runs the bot in its window).\n--notifications takes only ";
    out += join(takenBy(kNotifications), " and ");
    out += ".\nBad arguments end with status 2, an unusable data folder with 1, damaged scene data with 3.\n";
    return out + "The game's data is found beside the executable; QUILLBROOK_ASSETS names another folder.";
}

std::vector<std::string> optionNames() {
    std::vector<std::string> names;
    for (const OptionSpec& spec : kOptions) names.emplace_back(spec.name);
    return names;
}

std::string versionLine() { return std::string("quillbrook ") + QB_VERSION; }

std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error, FrontEnd front) {
    Options o;
    std::array<bool, kOptions.size()> given{};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const OptionSpec* spec = find(a);
        if (!spec) {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
        // Asking for help or the version answers that alone, whatever else is on the line.
        if (spec->name == "--help" || spec->name == "--version") {
            Options answer;
            (spec->name == "--help" ? answer.help : answer.version) = true;
            return answer;
        }
        Value value;
        if (spec->argument != Argument::none) {
            if (i + 1 >= args.size() ||
                ((spec->argument == Argument::folder || spec->argument == Argument::file) && args[i + 1].empty())) {
                error = a + " needs " + std::string(spec->missing);
                return std::nullopt;
            }
            if (!read(*spec, args[++i], value)) {
                error = a + " needs " + wants(*spec) + ", not '" + args[i] + "'";
                return std::nullopt;
            }
        }
        spec->store(o, value);
        given[indexOf(*spec)] = true;
    }
    if (std::optional<std::string> problem = checkCombination(o, given, front)) {
        error = *problem;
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
