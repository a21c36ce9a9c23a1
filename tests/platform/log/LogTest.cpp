/*
 * Exercises a log that keeps its lines in memory, hands out those not yet taken and can also
 * append to a file. Each test builds its own Log, so no lines or file carry over. Taking lines
 * leaves the full list intact.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/log/Log.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

using Lines = std::vector<std::string>;

TEST(Log, TakeNewReturnsOnlyTheLinesSinceThePreviousTake) {
    Log log;
    log.print("one");
    log.print("two");
    // The brace list needs outer parentheses, or the macro would split it at its comma.
    EXPECT_EQ(log.takeNew(), (Lines{"one", "two"}));
    EXPECT_EQ(log.takeNew(), Lines{});
    log.print("three");
    EXPECT_EQ(log.takeNew(), Lines{"three"});
    EXPECT_EQ(log.lines(), (Lines{"one", "two", "three"}));
}

TEST(Log, LineBreaksInsideALineBecomeSpaces) {
    struct Case {
        std::string in, out;
    };
    // Each break character becomes its own space, so "\r\n" gives two. An empty line still counts
    // as a line.
    const Case cases[] = {{"a\nb", "a b"}, {"a\r\nb", "a  b"}, {"\n", " "}, {"end\n", "end "}, {"", ""}};
    Log log;
    for (const Case& c : cases) log.print(c.in);
    ASSERT_EQ(log.lines().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(log.lines()[i], cases[i].out) << i;
}

TEST(Log, FileSinkAppendsLaterLinesToWhatTheFileHeld) {
    test::TempFolder folder;
    const auto path = folder.path() / "log.txt";
    std::ofstream(path) << "earlier run\n";
    Log log;
    log.print("before the file");
    // Lines printed earlier stay in memory only, so three lines are held but two reach the file.
    log.setFile(path);
    log.print("first\nsecond");
    log.print("third");
    EXPECT_EQ(qb::test::fileBytes(path), "earlier run\nfirst second\nthird\n");
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST(Log, UnopenableFileIsReportedOnceAndLoggingGoesOn) {
    test::TempFolder folder;
    Log log;
    log.setFile(folder.path() / "no-such-folder" / "log.txt");
    log.print("still logged");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("no-such-folder"), std::string::npos);
    EXPECT_EQ(log.lines()[1], "still logged");
}

}  // namespace
}  // namespace qb
