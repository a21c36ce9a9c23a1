// The boot script: half the render resolution on screens of at least 721 pixels a side, then Main.
#include <gtest/gtest.h>

#include "support/FixtureGame.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;

namespace {

// Starts the Boot scene on a headless screen of a chosen size and, one frame later, compares the
// render resolution and checks that Main has replaced Boot. The screen size has to be set before
// the start, because the script acts on it within that one frame. The cases lie on both sides of
// the limit, which goes by the shorter side.
struct ScreenCase {
    const char* name;
    int width, height;
    int renderWidth, renderHeight;  // 0 x 0: left alone
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class BootScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(BootScreen, SetsTheResolutionThenLoadsMain) {
    const ScreenCase& c = GetParam();
    FixtureOptions o;
    o.assets = std::filesystem::path(QB_TEST_SCENES_DIR) / "meta_assets";
    FixtureGame g(o);
    g.host().headlessPlatform().setScreenSize(c.width, c.height);
    g.host().start("Boot");
    g.frame();
    EXPECT_EQ(g.host().headlessPlatform().resolutionWidth(), c.renderWidth);
    EXPECT_EQ(g.host().headlessPlatform().resolutionHeight(), c.renderHeight);
    // A render width of 0 doubles as the sign that full screen was not switched on either.
    EXPECT_EQ(g.host().headlessPlatform().fullscreen(), c.renderWidth > 0);
    EXPECT_NE(g.world().findPath("/MainMarker"), nullptr);
    EXPECT_EQ(g.world().findPath("/Boot"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, BootScreen,
                         ::testing::Values(ScreenCase{"Phone1080x1920", 1080, 1920, 540, 960},
                                           ScreenCase{"Phone720x1280KeepsFull", 720, 1280, 0, 0},
                                           ScreenCase{"Square721", 721, 721, 360, 360},
                                           ScreenCase{"Wide1081RoundsHalfToEven", 1081, 1920, 540, 960},
                                           ScreenCase{"Wide1083RoundsHalfToEven", 1083, 1921, 542, 960},
                                           ScreenCase{"TallButNarrow", 720, 2400, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
