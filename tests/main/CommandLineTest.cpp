/*
 * Feeds argument lists to the command line parser and checks the settings, the refusals and the
 * texts shown to the user. Refused lists sit in a table with their exact messages; accepted ones
 * sit in a table whose functions edit a default Options, which is then compared as text with the
 * parsed one. Further tests walk optionNames() and hold the help, the usage and the README to it,
 * so an option added without its texts fails here. The last test changes the process environment
 * and puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "main/CommandLine.h"
#include "support/FileBytes.h"

namespace qb {
namespace {

// Leaves out the front end, so the parser's own default applies. A refusal comes back as an empty
// optional with the reason in error, which is why the callers print error when they expected
// success.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
    return parseCommandLine(args, error);
}

TEST(CommandLineTest, ReadsEveryOptionWithItsValue) {
    std::string error;
    // The values differ from the defaults, such as seed 42 against 1 and levels 3 against -1, so
    // an option that is accepted but not stored is noticed.
    auto o = parse({"--headless", "--autoplay", "--levels", "3", "--seed", "42", "--frame-time", "0.125", "--data-dir",
                    "d", "--stats", "--details", "--retry-video", "--audio-out", "fight.wav"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->levels, 3);
    EXPECT_EQ(o->seed, 42u);
    // The seed alone cannot tell whether the user chose it, since --seed 1 gives the same number
    // as no option at all; this flag keeps the two apart.
    EXPECT_TRUE(o->seedGiven);
    EXPECT_FLOAT_EQ(o->frameTime, 0.125f);
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_TRUE(o->stats);
    EXPECT_TRUE(o->details);
    EXPECT_TRUE(o->retryVideo);
    EXPECT_EQ(o->audioOut, "fight.wav");
    EXPECT_FALSE(o->help);
}

TEST(CommandLineTest, TheWindowTakesAnyShape) {
    std::string error;
    // The limits apply to each side on its own, so a window wider than it is high passes as well
    // as a tall one.
    auto o = parse({"--window", "960x540", "--script", "s.txt"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->windowWidth, 960);
    EXPECT_EQ(o->windowHeight, 540);
}

TEST(CommandLineTest, NoArgumentsIsTheGameInAWindowWithDefaults) {
    std::string error;
    auto o = parse({}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->seed, 1u);
    EXPECT_FALSE(o->seedGiven);
    // -1 means that no level count was given. It cannot clash with a typed value, because --levels
    // refuses anything below 1.
    EXPECT_EQ(o->levels, -1);
    EXPECT_FALSE(o->details);
    EXPECT_FALSE(o->retryVideo);
    EXPECT_FLOAT_EQ(o->frameTime, 1.0f / 60.0f);
}

TEST(CommandLineTest, HelpAndVersionAnswerAloneWhateverFollows) {
    std::string error;
    // Parsing stops at --help: the unknown option after it raises no error, and the --headless
    // before it is not kept in the result.
    auto help = parse({"--headless", "--help", "--no-such-option"}, error);
    ASSERT_TRUE(help) << error;
    EXPECT_TRUE(help->help);
    EXPECT_FALSE(help->headless);
    // A --seed without its value is refused on its own, so success here shows that nothing after
    // --version is read.
    auto version = parse({"--version", "--seed"}, error);
    ASSERT_TRUE(version) << error;
    EXPECT_TRUE(version->version);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // version number free to change.
    EXPECT_EQ(versionLine().rfind("quillbrook ", 0), 0u);
    // The help must contain the usage word for word, so the two cannot drift apart.
    EXPECT_NE(helpText().find(usage()), std::string::npos);
    EXPECT_NE(helpText().find("--autoplay"), std::string::npos);
}

// One refused command line. The message is compared whole, so a change of wording in the parser
// needs the same change here. The name becomes part of the test's name, where GoogleTest accepts
// only letters, digits and underscores, and it must be unique within the table.
struct BadArguments {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const BadArguments& c, std::ostream* os) { *os << c.name; }

class CommandLineRejectTest : public ::testing::TestWithParam<BadArguments> {};

TEST_P(CommandLineRejectTest, RefusesWithAMessageForTheUser) {
    // Starts empty for each case, so the message compared below can come only from this parse.
    std::string error;
    EXPECT_FALSE(parse(GetParam().args, error));
    EXPECT_EQ(error, GetParam().message);
}

// Several cases also fix which complaint wins when more than one applies. ZeroLevels has
// --autoplay without --headless, yet the message is about the 0: a value is judged before the
// combination. ControlAndBot lacks --headless too, but the clash of the two modes is reported
// first. NotificationsWithBot breaks the same rule and still hears only that --notifications takes
// nothing but --data-dir. Reordering the parser's checks changes these messages even if the same
// lists stay refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRejectTest,
    ::testing::Values(
        BadArguments{"UnknownOption", {"--fast"}, "unknown argument '--fast'"},
        BadArguments{"MissingValue", {"--seed"}, "--seed needs a whole number"},
        BadArguments{"NegativeSeed", {"--seed", "-1"}, "--seed needs a non-negative whole number, not '-1'"},
        BadArguments{"SeedWithTrailingText", {"--seed", "12x"}, "--seed needs a non-negative whole number, not '12x'"},
        BadArguments{"ZeroFrameTime", {"--frame-time", "0"}, "--frame-time needs seconds from 0.001 to 1, not '0'"},
        BadArguments{"LongFrameTime", {"--frame-time", "2"}, "--frame-time needs seconds from 0.001 to 1, not '2'"},
        // A real that single precision makes 0 would stop game time and the run would never end.
        BadArguments{
            "TinyFrameTime", {"--frame-time", "1e-300"}, "--frame-time needs seconds from 0.001 to 1, not '1e-300'"},
        BadArguments{"BelowAMillisecond",
                     {"--frame-time", "0.0009"},
                     "--frame-time needs seconds from 0.001 to 1, not '0.0009'"},
        BadArguments{
            "ZeroLevels", {"--autoplay", "--levels", "0"}, "--levels needs a whole number of at least 1, not '0'"},
        BadArguments{"LevelsWithoutBot", {"--levels", "2"}, "--levels needs --autoplay"},
        BadArguments{"DetailsWithoutBot", {"--headless", "--details"}, "--details needs --autoplay"},
        BadArguments{"RetryVideoWithoutBot", {"--retry-video"}, "--retry-video needs --autoplay"},
        BadArguments{"EmptyDataDir", {"--data-dir", ""}, "--data-dir needs a folder"},
        BadArguments{"EmptyScene", {"--scene", ""}, "--scene needs a file name"},
        BadArguments{"ScreenshotWithoutFrames", {"--screenshot", "a.png"}, "--screenshot needs --frames N"},
        BadArguments{"ScreenshotHeadless",
                     {"--headless", "--screenshot", "a.png", "--frames", "2"},
                     "--screenshot needs the window; it cannot be combined with --headless"},
        BadArguments{"ScriptHeadless",
                     {"--headless", "--script", "s.txt"},
                     "--script drives the window; it cannot be combined with --headless or --screenshot"},
        BadArguments{
            "WindowWithoutHeight", {"--window", "540"}, "--window needs WIDTHxHEIGHT, each from 64 to 8192, not '540'"},
        BadArguments{"WindowTooSmall",
                     {"--window", "32x960"},
                     "--window needs WIDTHxHEIGHT, each from 64 to 8192, not '32x960'"},
        BadArguments{"WindowTooLarge",
                     {"--window", "540x9000"},
                     "--window needs WIDTHxHEIGHT, each from 64 to 8192, not '540x9000'"},
        BadArguments{
            "WindowWithText", {"--window", "wide"}, "--window needs WIDTHxHEIGHT, each from 64 to 8192, not 'wide'"},
        BadArguments{"WindowHeadless",
                     {"--headless", "--window", "960x540"},
                     "--window sizes the window; it cannot be combined with --headless"},
        BadArguments{"ControlAndBot", {"--control", "--autoplay"}, "--control and --autoplay cannot be combined"},
        // On the desktop the bot and the control session play without a window; a window opened
        // for them used to play on without either, and say nothing.
        BadArguments{
            "BotInAWindow", {"--autoplay", "--levels", "3"}, "--autoplay plays without a window; it needs --headless"},
        BadArguments{"ControlInAWindow",
                     {"--control", "--seed", "2"},
                     "--control drives the game without a window; it needs --headless"},
        // Each option that takes a value says what it needs when the value is missing.
        BadArguments{"MissingDataDir", {"--data-dir"}, "--data-dir needs a folder"},
        BadArguments{"MissingFrameTime", {"--frame-time"}, "--frame-time needs seconds"},
        BadArguments{"MissingLevels", {"--autoplay", "--levels"}, "--levels needs a whole number"},
        BadArguments{"MissingFrames", {"--frames"}, "--frames needs a whole number"},
        BadArguments{"MissingScreenshot", {"--screenshot"}, "--screenshot needs a file name"},
        BadArguments{"MissingScene", {"--scene"}, "--scene needs a file name"},
        BadArguments{"MissingScript", {"--script"}, "--script needs a file name"},
        BadArguments{"MissingWindow", {"--window"}, "--window needs a size such as 540x960"},
        BadArguments{"MissingAdLoad", {"--ad-load-seconds"}, "--ad-load-seconds needs a number"},
        BadArguments{"MissingFillRate", {"--ad-fill-rate"}, "--ad-fill-rate needs a number"},
        BadArguments{"MissingLogin", {"--login"}, "--login needs ask, accept or cancel"},
        // An empty file name used to be taken as no screenshot at all, so the run drew none and said nothing.
        BadArguments{"EmptyScreenshot", {"--screenshot", "", "--frames", "2"}, "--screenshot needs a file name"},
        BadArguments{"EmptyScript", {"--script", ""}, "--script needs a file name"},
        BadArguments{"AdLoadTooLong",
                     {"--ad-load-seconds", "3601"},
                     "--ad-load-seconds needs seconds from 0 to 3600, not '3601'"},
        BadArguments{
            "AdLoadNegative", {"--ad-load-seconds", "-1"}, "--ad-load-seconds needs seconds from 0 to 3600, not '-1'"},
        BadArguments{
            "FillRateAboveOne", {"--ad-fill-rate", "1.5"}, "--ad-fill-rate needs a share from 0 to 1, not '1.5'"},
        BadArguments{
            "FillRateAsText", {"--ad-fill-rate", "half"}, "--ad-fill-rate needs a share from 0 to 1, not 'half'"},
        BadArguments{"LoginAnswerUnknown", {"--login", "yes"}, "--login needs ask, accept or cancel, not 'yes'"},
        BadArguments{
            "ZeroFrames", {"--headless", "--frames", "0"}, "--frames needs a whole number of at least 1, not '0'"},
        BadArguments{"ScriptAndScreenshot",
                     {"--script", "s.txt", "--screenshot", "a.png", "--frames", "2"},
                     "--script drives the window; it cannot be combined with --headless or --screenshot"},
        // The reminder listing reads the data folder and stops: it plays nothing, so it takes nothing else.
        BadArguments{"NotificationsWithLogin",
                     {"--notifications", "--login", "accept"},
                     "--notifications takes only --data-dir"},
        BadArguments{"NotificationsWithAdLoad",
                     {"--notifications", "--ad-load-seconds", "2"},
                     "--notifications takes only --data-dir"},
        BadArguments{"NotificationsWithFillRate",
                     {"--ad-fill-rate", "0.5", "--notifications"},
                     "--notifications takes only --data-dir"},
        BadArguments{"NotificationsWithFrameTime",
                     {"--notifications", "--frame-time", "0.5"},
                     "--notifications takes only --data-dir"},
        BadArguments{"NotificationsWithWindow",
                     {"--notifications", "--window", "960x540"},
                     "--notifications takes only --data-dir"},
        BadArguments{
            "NotificationsHeadless", {"--headless", "--notifications"}, "--notifications takes only --data-dir"},
        BadArguments{"NotificationsWithSeed",
                     {"--notifications", "--seed", "3", "--data-dir", "d"},
                     "--notifications takes only --data-dir"},
        BadArguments{"NotificationsWithBot",
                     {"--notifications", "--autoplay", "--levels", "2"},
                     "--notifications takes only --data-dir"},
        BadArguments{"NotificationsWithStats", {"--notifications", "--stats"}, "--notifications takes only --data-dir"},
        BadArguments{
            "AudioOutInAWindow", {"--audio-out", "a.wav"}, "--audio-out records a headless run; it needs --headless"},
        BadArguments{"AudioOutEmpty", {"--headless", "--audio-out", ""}, "--audio-out needs a file name"},
        BadArguments{"AudioOutMissing", {"--headless", "--audio-out"}, "--audio-out needs a file name"}),
    [](const ::testing::TestParamInfo<BadArguments>& info) { return std::string(info.param.name); });

// Every command line the game, its tests, its tools and the browser's page give, with the settings
// it must read to: the options are held to what they meant before they came from one table.
struct GoodArguments {
    const char* name;
    std::vector<std::string> args;
    // Turns a default Options into the one the arguments should give. It is a plain function
    // pointer, so the lambdas in the table cannot capture anything.
    void (*expect)(Options&);
    // Cases that leave this out are parsed as on the desktop. It matters for --autoplay without
    // --headless, which the page accepts and the desktop refuses.
    FrontEnd front = FrontEnd::desktop;
};

void PrintTo(const GoodArguments& c, std::ostream* os) { *os << c.name; }

// Every setting, printed, so that a difference in any one shows in the failure.
std::string settings(const Options& o) {
    // Both sides of the comparison go through this text, so a new setting has to be added here
    // before the accept cases can notice it. Numbers written straight to the stream keep six
    // significant digits, so a frame time of 1/60 appears as 0.0166667. The optional settings
    // print "none" when they were not given, which keeps a missing fill rate apart from a given
    // one of 0, printed as 0.000000. The login answer is printed as its enum number.
    std::ostringstream s;
    s << "help=" << o.help << " version=" << o.version << " headless=" << o.headless << " dataDir=" << o.dataDir
      << " seed=" << o.seed << " seedGiven=" << o.seedGiven << " frameTime=" << o.frameTime << " control=" << o.control
      << " autoplay=" << o.autoplay << " levels=" << o.levels << " details=" << o.details
      << " retryVideo=" << o.retryVideo << " screenshot=" << o.screenshot << " frames=" << o.frames
      << " stats=" << o.stats << " scene=" << o.scene << " script=" << o.script << " window=" << o.windowWidth << "x"
      << o.windowHeight << " notifications=" << o.notifications
      << " adLoadSeconds=" << (o.adLoadSeconds ? std::to_string(*o.adLoadSeconds) : "none")
      << " adFillRate=" << (o.adFillRate ? std::to_string(*o.adFillRate) : "none")
      << " login=" << (o.login ? std::to_string(static_cast<int>(*o.login)) : "none");
    return s.str();
}

class CommandLineAcceptTest : public ::testing::TestWithParam<GoodArguments> {};

TEST_P(CommandLineAcceptTest, ReadsToTheSameSettings) {
    std::string error;
    // The front end is passed explicitly here because the acceptance rules depend on it.
    std::optional<Options> o = parseCommandLine(GetParam().args, error, GetParam().front);
    ASSERT_TRUE(o) << error;
    // Starts from the defaults, so a printed setting that the parser changes without the case
    // naming it shows up as a difference.
    Options expected;
    GetParam().expect(expected);
    EXPECT_EQ(settings(*o), settings(expected));
}

// The table holds the accepted side of limits whose refused side is in the table above, such as
// 3600 seconds here and 3601 there. The case without arguments checks that the parser hands back
// the defaults untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineAcceptTest,
    ::testing::Values(GoodArguments{"Nothing", {}, [](Options&) {}},
                      GoodArguments{"ShortHelp", {"-h"}, [](Options& o) { o.help = true; }},
                      GoodArguments{"BotInFull",
                                    {"--headless", "--autoplay", "--levels", "20", "--seed", "18446744073709551615",
                                     "--details", "--retry-video", "--stats", "--data-dir", "d"},
                                    [](Options& o) {
                                        // seedGiven belongs in this list although no option
                                        // carries that name: giving --seed sets it along with the
                                        // seed.
                                        o.headless = o.autoplay = o.details = o.retryVideo = o.stats = o.seedGiven =
                                            true;
                                        o.levels = 20;
                                        // This is 2 to the power of 64 minus 1, the largest
                                        // unsigned 64-bit number. Reading the seed through a
                                        // signed or narrower type would lose it.
                                        o.seed = 18446744073709551615u;
                                        o.dataDir = "d";
                                    }},
                      GoodArguments{"ControlWithServices",
                                    {"--headless", "--control", "--ad-load-seconds", "3600", "--ad-fill-rate", "0",
                                     "--login", "ask", "--frame-time", "1"},
                                    [](Options& o) {
                                        o.headless = o.control = true;
                                        o.adLoadSeconds = 3600;
                                        // Assigning 0 gives the optional a value, which is not the
                                        // same as leaving it empty: a fill rate of 0 was asked for
                                        // and must survive as such.
                                        o.adFillRate = 0;
                                        o.login = LoginAnswer::ask;
                                        // The upper limit itself is allowed; LongFrameTime shows
                                        // that 2 is not.
                                        o.frameTime = 1;
                                    }},
                      GoodArguments{"HeadlessFrames",
                                    {"--headless", "--frames", "2", "--frame-time", "0.001", "--scene", "s.json"},
                                    [](Options& o) {
                                        o.headless = true;
                                        o.frames = 2;
                                        // The lower limit itself is allowed, while 0.0009 is
                                        // refused in BelowAMillisecond.
                                        o.frameTime = 0.001f;
                                        o.scene = "s.json";
                                    }},
                      GoodArguments{"Screenshot",
                                    {"--screenshot", "a.png", "--frames", "5", "--window", "64x8192", "--stats"},
                                    [](Options& o) {
                                        o.screenshot = "a.png";
                                        o.frames = 5;
                                        // Width and height sit at opposite ends of the allowed
                                        // range, 64 and 8192, so one case covers both limits. The
                                        // refused neighbours are 32 and 9000.
                                        o.windowWidth = 64;
                                        o.windowHeight = 8192;
                                        o.stats = true;
                                    }},
                      GoodArguments{
                          "ScriptedWindow",
                          {"--script", "s.txt", "--window", "960x540", "--login", "cancel", "--ad-fill-rate", "0.25"},
                          [](Options& o) {
                              // A script needs the window, so this case has no --headless. It also
                              // shows that the window size, the login answer and the fill rate can
                              // be combined with a script.
                              o.script = "s.txt";
                              o.windowWidth = 960;
                              o.windowHeight = 540;
                              o.login = LoginAnswer::cancel;
                              o.adFillRate = 0.25f;
                          }},
                      // What the browser's page passes from its address: no --headless there.
                      GoodArguments{"BrowserPage",
                                    {"--seed", "7", "--autoplay", "--levels", "3", "--login", "accept"},
                                    [](Options& o) {
                                        o.seed = 7;
                                        // On the desktop this same --autoplay without --headless
                                        // is refused, as in BotInAWindow; FrontEnd::page below is
                                        // what lets it pass.
                                        o.seedGiven = o.autoplay = true;
                                        o.levels = 3;
                                        o.login = LoginAnswer::accept;
                                    },
                                    FrontEnd::page},
                      GoodArguments{"Notifications", {"--notifications"}, [](Options& o) { o.notifications = true; }},
                      GoodArguments{"NotificationsOfAFolder",
                                    {"--data-dir", "d", "--notifications"},
                                    [](Options& o) {
                                        o.notifications = true;
                                        // --data-dir is the one option the listing tolerates, and
                                        // here it comes first, so the check cannot depend on the
                                        // order of the arguments.
                                        o.dataDir = "d";
                                    }},
                      GoodArguments{"TheLastValueCounts",
                                    {"--headless", "--seed", "1", "--seed", "2"},
                                    [](Options& o) {
                                        o.headless = o.seedGiven = true;
                                        // A repeated option is not an error: the later value
                                        // replaces the earlier one, so 2 remains of 1 and 2.
                                        o.seed = 2;
                                    }}),
    [](const ::testing::TestParamInfo<GoodArguments>& info) { return std::string(info.param.name); });

TEST(CommandLineTest, HelpExplainsEveryOptionAndTheUsageShowsIt) {
    const std::string help = helpText();
    const std::vector<std::string> names = optionNames();
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        // Each option starts a line of its own, followed by what it does (on the next line when
        // the option and its argument fill the column): at least two words besides them.
        const std::size_t at = help.find("\n  " + name + " ");
        ASSERT_NE(at, std::string::npos) << name << " has no line in --help";
        // The block ends at the next option's line or at the first blank line, whichever comes
        // first. The search begins one past the match, or it would find this option's own line
        // break again. The last option has no successor; find then gives npos, the largest size_t,
        // and min picks the blank line.
        std::size_t end = help.find("\n  -", at + 1);
        end = std::min(end, help.find("\n\n", at + 1));
        std::istringstream block(help.substr(at + 1, end - at - 1));
        std::size_t words = 0;
        for (std::string word; block >> word;) ++words;
        // The name and its argument take up to two words, as in "--seed N", which leaves at least
        // two for the explanation.
        EXPECT_GE(words, 4u) << name << " is not explained: '" << help.substr(at + 1, end - at - 1) << "'";
        EXPECT_NE(usage().find(name), std::string::npos) << name << " is missing from the usage";
    }
    // The loop above sees only what optionNames() lists, so an option dropped from there would go
    // unnoticed; these are therefore asked for by name.
    for (const char* name : {"--ad-load-seconds", "--ad-fill-rate", "--login", "--notifications"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_NE(usage().find("quillbrook --notifications [--data-dir DIR]"), std::string::npos);
    EXPECT_NE(help.find("--notifications takes only --data-dir"), std::string::npos);
}

// The README shows the usage as --help prints it, and a line on every option.
TEST(CommandLineTest, TheReadmeShowsEveryOptionAsTheTableDoes) {
    // The README is found from the assets folder, one level up, so the test does not depend on the
    // working directory.
    const std::string readme = test::fileBytes(std::filesystem::path(QB_ASSETS_DIR) / ".." / "README.md");
    // Heading, blank line and opening fence are matched as one piece, so the usage block has to
    // follow the heading directly.
    const std::size_t section = readme.find("## Command line\n\n```\n");
    ASSERT_NE(section, std::string::npos) << "README.md has no command line section";
    // Goes from the opening fence to the end of its line and one further, to the first character
    // of the block.
    const std::size_t from = readme.find('\n', readme.find("```", section)) + 1;
    // Stops at the closing fence and so keeps the line break before it, which is why a line break
    // is added to the usage below.
    const std::string shown = readme.substr(from, readme.find("```", from) - from);
    // --help indents its lines under "usage: quillbrook"; the README under "quillbrook".
    std::string printed = usage() + "\n";
    // The three loops turn the printed layout into the README's. Dropping "usage: " shifts the
    // first line left by 7 columns, so the lines below it must lose 7 spaces as well.
    for (std::size_t at; (at = printed.find("usage: ")) != std::string::npos;) printed.erase(at, 7);
    // The 19 characters replaced are the line break and 18 spaces; the bracket stays. 11 spaces
    // remain, the width of "quillbrook " with its space. The new text no longer matches the
    // search, so the loop ends.
    for (std::size_t at; (at = printed.find("\n                  [")) != std::string::npos;)
        printed.replace(at, 19, "\n           ");
    // The further usage lines that begin with the program's name lose their 7 spaces in the same
    // way; the 8 characters are those and the line break.
    for (std::size_t at; (at = printed.find("\n       quillbrook")) != std::string::npos;) printed.replace(at, 8, "\n");
    EXPECT_EQ(shown, printed);
    // Runs to the next heading of the same level. If this section is the last one, find gives npos
    // and substr simply takes the rest of the file.
    const std::string rest = readme.substr(from, readme.find("\n## ", from) - from);
    // The backtick before the name asks for a mention set as code, so the usage block at the start
    // of this text does not satisfy the check by itself.
    for (const std::string& name : optionNames())
        EXPECT_NE(rest.find("`" + name), std::string::npos) << name << " is not explained in README.md";
}

TEST(CommandLineTest, TheDataFolderFollowsTheUsersDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, because changing the variable may invalidate the text getenv pointed
    // to. After this the old pointer serves only to tell whether the variable was set.
    std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/somewhere", 1);
    // The game's own folder name is appended to the data home. The folder need not exist, since
    // only the path is compared.
    EXPECT_EQ(defaultDataDir(), std::filesystem::path("/somewhere/quillbrook"));
    ::unsetenv("XDG_DATA_HOME");
    // Without XDG_DATA_HOME the path falls back to .local/share under HOME. Where HOME is missing
    // or empty, this part is skipped.
    if (const char* home = std::getenv("HOME"); home && *home) {
        EXPECT_EQ(defaultDataDir(), std::filesystem::path(home) / ".local" / "share" / "quillbrook");
    }
    // The environment is shared by the whole test process, so the old value is put back for later
    // tests. If there was none, the unsetenv above has already restored that state. The checks
    // before it are EXPECT and not ASSERT, so a failure still reaches this line.
    if (oldXdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace qb
