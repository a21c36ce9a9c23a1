#include <gtest/gtest.h>

#include "backends/web/WebCanvas.h"

namespace qb {
namespace {

// A pointer's page point against where the canvas shows: wherever the element sits, however CSS
// scales it and at any pixel ratio, the point lands on the same drawing-buffer pixel.
struct PagePointCase {
    const char* name;
    double clientX, clientY;
    PageBox box;
    int bufferWidth, bufferHeight;
    bool onElement;
    float x, y;  // drawing-buffer pixels, when on the element
};

class PagePointTest : public testing::TestWithParam<PagePointCase> {};

TEST_P(PagePointTest, LandsOnTheDrawingBufferPixelUnderIt) {
    const PagePointCase& c = GetParam();
    std::optional<Vec2> p = WebCanvas::bufferPointOf(c.clientX, c.clientY, c.box, c.bufferWidth, c.bufferHeight);
    ASSERT_EQ(p.has_value(), c.onElement);
    if (!p) return;
    EXPECT_FLOAT_EQ(p->x, c.x);
    EXPECT_FLOAT_EQ(p->y, c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PagePointTest,
    testing::Values(PagePointCase{"AtThePageCorner", 270, 480, {0, 0, 540, 960}, 540, 960, true, 270, 480},
                    // A 1280 x 800 page with the portrait column in its middle: the column's own x counts.
                    PagePointCase{
                        "LetterboxedInALandscapePage", 415 + 225, 400, {415, 0, 450, 800}, 450, 800, true, 225, 400},
                    PagePointCase{"LeftOfTheColumn", 225, 400, {415, 0, 450, 800}, 450, 800, false, 0, 0},
                    PagePointCase{"RightOfTheColumn", 865, 400, {415, 0, 450, 800}, 450, 800, false, 0, 0},
                    PagePointCase{"BelowTheElement", 100, 961, {0, 0, 540, 960}, 540, 960, false, 0, 0},
                    // Shown at half its size by CSS: one CSS pixel covers two buffer pixels.
                    PagePointCase{"ScaledDownByCss", 10 + 135, 20 + 240, {10, 20, 270, 480}, 540, 960, true, 270, 480},
                    // A phone at pixel ratio 3.
                    PagePointCase{"AtPixelRatioThree", 195, 422, {0, 0, 390, 844}, 1170, 2532, true, 585, 1266},
                    PagePointCase{"FractionalPlacement", 100.5, 50.25, {0.5, 0.25, 200, 100}, 400, 200, true, 200, 100},
                    PagePointCase{"NoElementShown", 0, 0, {0, 0, 0, 0}, 540, 960, false, 0, 0}),
    [](const testing::TestParamInfo<PagePointCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb
