/*
 * Parses short scripts and checks either the resulting steps or the exact error text. Durations in
 * seconds become frame counts during parsing, using the frame length passed in, so a wait comes
 * out as a frames step and an until carries its limit in frames. On failure the result tests false
 * and the caller's string holds the message, which names the line or the file.
 */
#include <gtest/gtest.h>

#include "main/InputScript.h"

namespace qb {
namespace {

TEST(InputScriptTest, ReadsStepsAndSkipsCommentsAndBlankLines) {
    std::string error;
    // Nine lines give seven steps, as the comment and the blank line drop out. The click line ends
    // in a carriage return that must not stay in its path, and a step after quit is still read.
    auto script = InputScript::parse(
        "# menu\nframes 60\n\nclick /Canvas/FormMenu/ButStart\r\nwait 0.5\n"
        "screenshot out.png\nuntil /Canvas/BoxWatchAd 2\nquit\nadvance 30\n",
        0.125f, error);
    ASSERT_TRUE(script) << error;
    const auto& s = script->steps();
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[0].kind, ScriptStep::Kind::frames);
    EXPECT_EQ(s[0].frames, 60);
    EXPECT_EQ(s[1].kind, ScriptStep::Kind::click);
    EXPECT_EQ(s[1].argument, "/Canvas/FormMenu/ButStart");
    EXPECT_EQ(s[2].kind, ScriptStep::Kind::frames);
    EXPECT_EQ(s[2].frames, 4);  // half a second at 1/8 s a frame
    EXPECT_EQ(s[3].kind, ScriptStep::Kind::screenshot);
    EXPECT_EQ(s[3].argument, "out.png");
    EXPECT_EQ(s[4].kind, ScriptStep::Kind::until);
    EXPECT_EQ(s[4].argument, "/Canvas/BoxWatchAd");
    EXPECT_EQ(s[4].frames, 16);  // waits at most two seconds
    EXPECT_EQ(s[5].kind, ScriptStep::Kind::quit);
    EXPECT_EQ(s[6].kind, ScriptStep::Kind::advance);
    EXPECT_EQ(s[6].frames, 30);
}

TEST(InputScriptTest, RejectsMalformedStepsNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The number is checked for being positive before it is checked for being whole, and a missing
    // one is reported as ''. Only wait and until take fractions of a second. Line numbers start at
    // 1.
    const Case cases[] = {
        {"frames", "line 1: 'frames' needs a positive number, not ''"},
        {"frames 0", "line 1: 'frames' needs a positive number, not '0'"},
        {"frames 2.5", "line 1: 'frames' needs a whole number"},
        {"advance 2.5", "line 1: 'advance' needs a whole number"},
        {"advance -3", "line 1: 'advance' needs a positive number, not '-3'"},
        {"frames 10\nwait -1", "line 2: 'wait' needs a positive number, not '-1'"},
        {"click", "line 1: 'click' needs an object path"},
        {"screenshot", "line 1: 'screenshot' needs a file name"},
        {"click /A /B", "line 1: 'click' takes one argument"},
        {"quit now", "line 1: 'quit' takes no argument"},
        {"jump 3", "line 1: unknown step 'jump'"},
        {"until /Canvas/Box", "line 1: 'until' needs an object path and the most seconds to wait"},
        {"until /Canvas/Box soon", "line 1: 'until' needs an object path and the most seconds to wait"},
        {"until /Canvas/Box 0", "line 1: 'until' needs an object path and the most seconds to wait"},
        {"until /Canvas/Box 2 3", "line 1: 'until' needs an object path and the most seconds to wait"},
    };
    for (const Case& c : cases) {
        // A new string for each case keeps an earlier message from passing for this one.
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, 1.0f / 60.0f, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

TEST(InputScriptTest, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(InputScript::load("no/such/script.txt", 1.0f / 60.0f, error));
    EXPECT_NE(error.find("no/such/script.txt"), std::string::npos);
}

}  // namespace
}  // namespace qb
