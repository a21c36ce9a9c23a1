// Opening an address with the system's opener: the program gets the address as its one argument,
// whatever characters it holds, and no shell ever sees it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "backends/posix/SystemOpener.h"
#include "support/TempFolder.h"

namespace {

// A stand-in opener that writes its argument count and arguments, one per line.
std::filesystem::path fakeOpener(const std::filesystem::path& folder) {
    std::filesystem::path script = folder / "opener";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/argv.txt\"\n";
    ::chmod(script.c_str(), 0755);
    return script;
}

// A missing file reads as an empty string.
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class OpenedAddress : public ::testing::TestWithParam<const char*> {};

TEST_P(OpenedAddress, ReachesTheOpenerAsOneArgument) {
    qb::test::TempFolder folder;
    qb::SystemOpener opener(fakeOpener(folder.path()).string());
    std::string error;
    ASSERT_TRUE(opener.open(GetParam(), &error)) << error;
    // The script writes argv.txt in a process of its own, so the read has to wait for that process
    // to end.
    opener.waitAll();
    EXPECT_EQ(read(folder.path() / "argv.txt"), std::string("1\n") + GetParam() + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "pwned"));
}

INSTANTIATE_TEST_SUITE_P(Addresses, OpenedAddress,
                         ::testing::Values("market://details?id=com.quillbrook.game",
                                           "https://quillbrook.example/privacy policy.html",
                                           "https://x.example/?q=\"a b\"&r='c'",
                                           "https://x.example/;touch pwned; echo $(touch pwned) `touch pwned`|x"));

TEST(SystemOpener, RefusesAddressesAnOpenerWouldMisread) {
    qb::test::TempFolder folder;
    qb::SystemOpener opener(fakeOpener(folder.path()).string());
    std::string error;
    EXPECT_FALSE(opener.open("", &error));
    // A leading dash would make the address look like an option to the program.
    EXPECT_FALSE(opener.open("--help", &error));
    EXPECT_NE(error.find("'-'"), std::string::npos);
    EXPECT_FALSE(opener.open(std::string_view("https://a\0b", 11), &error));
    opener.waitAll();
    // Once waitAll is done, a missing argv.txt shows that none of the three calls ran the opener.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "argv.txt"));
}

TEST(SystemOpener, AMissingProgramIsReportedNotFatal) {
    qb::SystemOpener opener("/nonexistent/quillbrook-opener");
    std::string error;
    EXPECT_FALSE(opener.open("https://x.example/", &error));
    EXPECT_NE(error.find("cannot start"), std::string::npos);
}

}  // namespace

namespace {

TEST(SystemOpener, TheOpenerNeverSeesTheGamesSecrets) {
    qb::test::TempFolder folder;
    std::filesystem::path script = folder.path() / "opener";
    std::ofstream(script) << "#!/bin/sh\nenv > \"$(dirname \"$0\")/env.txt\"\n";
    ::chmod(script.c_str(), 0755);
    ::setenv("QUILLBROOK_ATTRIBUTION_KEY", "secret-key-1234", 1);
    ::setenv("QUILLBROOK_OPENER_TEST", "passed-on", 1);
    qb::SystemOpener opener(script.string());
    std::string error;
    // The result is kept and not asserted here, because a failed ASSERT returns at once and would
    // leave both variables set for later tests.
    const bool opened = opener.open("https://quillbrook.example/", &error);
    opener.waitAll();
    ::unsetenv("QUILLBROOK_ATTRIBUTION_KEY");
    ::unsetenv("QUILLBROOK_OPENER_TEST");
    ASSERT_TRUE(opened) << error;
    const std::string env = read(folder.path() / "env.txt");
    EXPECT_EQ(env.find("secret-key-1234"), std::string::npos);
    // Without this check an empty env.txt, or an opener given no environment at all, would pass
    // the one above.
    EXPECT_NE(env.find("QUILLBROOK_OPENER_TEST=passed-on"), std::string::npos) << env;
}

}  // namespace
