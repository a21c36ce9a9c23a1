// The rating prompt: offered from the third start until a star is chosen; four or five stars
// open the store page half a second later.
#include <gtest/gtest.h>

#include "game/StoreKeys.h"
#include "meta/BoxRateMe.h"
#include "platform/store/SettingsStore.h"
#include "support/FixtureGame.h"
#include "support/TempFolder.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;

namespace {

// Games share settings only when they are given the same data folder; with the default empty path
// each one starts afresh.
FixtureOptions dialogs(const std::filesystem::path& dataDir = {}) {
    FixtureOptions o;
    o.assets = std::filesystem::path(QB_TEST_SCENES_DIR) / "meta_assets";
    o.scene = "meta_assets/dialogs.json";
    o.dataDir = dataDir;
    return o;
}

const char* kStoreLine = "ok open: market://details?id=com.quillbrook.game";

// Draws the five stars as text, star 1 first, so three lit stars read "***..". Any answer but "ok
// 1", an error included, counts as unlit.
std::string lit(FixtureGame& g) {
    std::string out;
    for (int i = 1; i <= 5; ++i)
        out += g.run("active /Canvas/BoxRateMe/Stars/S" + std::to_string(i) + "/Lit") == "ok 1" ? '*' : '.';
    return out;
}

TEST(RatingPrompt, ShowsFromTheThirdStartUntilRated) {
    // Declared outside the loop so that the start count and the rating carry over from one game to
    // the next.
    qb::test::TempFolder data;
    // Starts 1 to 4; the prompt is rated at the fourth; the fifth and sixth never show it.
    const bool expected[] = {false, false, true, true, false, false};
    for (int start = 0; start < 6; ++start) {
        SCOPED_TRACE(start + 1);
        // Each pass is one program start; the game is destroyed at the end of the pass, before the
        // next opens the same folder.
        FixtureGame g(dialogs(data.path()));
        g.start();
        EXPECT_EQ(g.run("active @GameManager.boxRateMe"), expected[start] ? "ok 1" : "ok 0");
        if (!expected[start]) continue;
        EXPECT_EQ(lit(g), ".....");
        // Index 2 is the third start. Left unrated there, the prompt returns at index 3, where the
        // fifth star ends it for good.
        if (start == 2) {
            // Closing without a star leaves it unrated.
            ASSERT_EQ(g.run("click /Canvas/BoxRateMe/ButClose"), "ok");
            EXPECT_EQ(g.store().getInt(StoreKeys::rated, 0), 0);
        } else {
            ASSERT_EQ(g.run("click /Canvas/BoxRateMe/Stars/S5"), "ok");
            EXPECT_EQ(g.store().getInt(StoreKeys::rated, 0), 1);
        }
    }
}

struct StarCase {
    int star;
    const char* lit;
    bool opensStore;
};
// GoogleTest finds this by its name and argument type, and prints "star 4" in place of the raw
// bytes of the struct.
void PrintTo(const StarCase& c, std::ostream* os) { *os << "star " << c.star; }

class StarChoice : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarChoice, RatesAtOnceAndClosesHalfASecondLater) {
    const StarCase& c = GetParam();
    FixtureGame g(dialogs());
    // Storing the count before start() makes the prompt due at once, without playing through
    // earlier starts.
    g.store().setInt(StoreKeys::timePlayed, 3);
    g.start();
    ASSERT_EQ(g.run("active /Canvas/BoxRateMe"), "ok 1");
    // Reads away what starting logged, so the later reads show only what the click caused.
    g.run("log");
    ASSERT_EQ(g.run("click /Canvas/BoxRateMe/Stars/S" + std::to_string(c.star)), "ok");
    EXPECT_EQ(g.store().getInt(StoreKeys::rated, 0), 1);
    EXPECT_EQ(lit(g), c.lit);
    // Looks just before and exactly at the half second. 0.375 and 0.125 are exact in binary, so
    // their sum is 0.5 without rounding.
    g.wait(0.375);
    EXPECT_EQ(g.run("active /Canvas/BoxRateMe"), "ok 1");
    EXPECT_EQ(g.run("log"), "ok");
    g.wait(0.125);
    EXPECT_EQ(g.run("active /Canvas/BoxRateMe"), "ok 0");
    EXPECT_EQ(g.run("log"), c.opensStore ? kStoreLine : "ok");
}

INSTANTIATE_TEST_SUITE_P(Stars, StarChoice,
                         ::testing::Values(StarCase{1, "*....", false}, StarCase{2, "**...", false},
                                           StarCase{3, "***..", false}, StarCase{4, "****.", true},
                                           StarCase{5, "*****", true}),
                         [](const auto& info) { return "Star" + std::to_string(info.param.star); });

// Each click starts its own half-second check, and a check reads the latest choice instead of the
// one that started it. With clicks at 0 and 0.25 s the checks fall at 0.5 and 0.75 s, and both
// find 2, which is too low to open the store.
TEST(RatingPrompt, FiveThenTwoWithinHalfASecondKeepsFiveLitAndOpensNothing) {
    FixtureGame g(dialogs());
    g.store().setInt(StoreKeys::timePlayed, 3);
    g.start();
    g.run("log");
    ASSERT_EQ(g.run("click /Canvas/BoxRateMe/Stars/S5"), "ok");
    g.wait(0.25);
    // Choosing fewer stars puts none out, so five stay lit while the stored choice drops to 2.
    ASSERT_EQ(g.run("click /Canvas/BoxRateMe/Stars/S2"), "ok");
    EXPECT_EQ(lit(g), "*****");
    g.wait(0.25);  // the first check runs, reads 2 and closes the prompt
    EXPECT_EQ(g.run("active /Canvas/BoxRateMe"), "ok 0");
    g.wait(0.5);  // the second check runs too
    EXPECT_EQ(g.run("log"), "ok");
    EXPECT_EQ(g.run("get BoxRateMe.starRated"), "ok 2");
}

TEST(RatingPrompt, AStarWithoutItsLitMarkIsRefusedWhenTheSceneLoads) {
    FixtureOptions o = dialogs();
    o.scene = "meta_assets/broken_stars.json";
    FixtureGame g(o);
    // Building the game is outside the try block because the refusal has to come from start(),
    // where the scene is loaded. The message must name the object, the field and the star at
    // fault.
    try {
        g.start();
        FAIL() << "the scene loaded";
    } catch (const std::exception& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("/Prompt"), std::string::npos) << message;
        EXPECT_NE(message.find("listStars"), std::string::npos) << message;
        EXPECT_NE(message.find("S2"), std::string::npos) << message;
    }
}

}  // namespace
