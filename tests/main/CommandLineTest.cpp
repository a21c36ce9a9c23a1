#include <gtest/gtest.h>

#include <cstdlib>

#include "main/CommandLine.h"

namespace qb {
namespace {

std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
    return parseCommandLine(args, error);
}

TEST(CommandLineTest, ReadsEveryOptionWithItsValue) {
    std::string error;
    auto o = parse({"--headless", "--autoplay", "--levels", "3", "--seed", "42", "--frame-time", "0.125", "--data-dir",
                    "d", "--stats", "--details", "--retry-video", "--audio-out", "fight.wav"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->levels, 3);
    EXPECT_EQ(o->seed, 42u);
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
    EXPECT_EQ(o->levels, -1);
    EXPECT_FALSE(o->details);
    EXPECT_FALSE(o->retryVideo);
    EXPECT_FLOAT_EQ(o->frameTime, 1.0f / 60.0f);
}

TEST(CommandLineTest, HelpAndVersionAnswerAloneWhateverFollows) {
    std::string error;
    auto help = parse({"--headless", "--help", "--no-such-option"}, error);
    ASSERT_TRUE(help) << error;
    EXPECT_TRUE(help->help);
    EXPECT_FALSE(help->headless);
    auto version = parse({"--version", "--seed"}, error);
    ASSERT_TRUE(version) << error;
    EXPECT_TRUE(version->version);
    EXPECT_EQ(versionLine().rfind("quillbrook ", 0), 0u);
    EXPECT_NE(helpText().find(usage()), std::string::npos);
    EXPECT_NE(helpText().find("--autoplay"), std::string::npos);
}

struct BadArguments {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const BadArguments& c, std::ostream* os) { *os << c.name; }

class CommandLineRejectTest : public ::testing::TestWithParam<BadArguments> {};

TEST_P(CommandLineRejectTest, RefusesWithAMessageForTheUser) {
    std::string error;
    EXPECT_FALSE(parse(GetParam().args, error));
    EXPECT_EQ(error, GetParam().message);
}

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
        BadArguments{
            "AudioOutInAWindow", {"--audio-out", "a.wav"}, "--audio-out records a headless run; it needs --headless"},
        BadArguments{"AudioOutEmpty", {"--headless", "--audio-out", ""}, "--audio-out needs a file name"}),
    [](const ::testing::TestParamInfo<BadArguments>& info) { return std::string(info.param.name); });

TEST(CommandLineTest, TheDataFolderFollowsTheUsersDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/somewhere", 1);
    EXPECT_EQ(defaultDataDir(), std::filesystem::path("/somewhere/quillbrook"));
    ::unsetenv("XDG_DATA_HOME");
    if (const char* home = std::getenv("HOME"); home && *home) {
        EXPECT_EQ(defaultDataDir(), std::filesystem::path(home) / ".local" / "share" / "quillbrook");
    }
    if (oldXdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace qb
