/*
 * Checks the fit of a 720 by 1280 canvas into windows of other shapes, and the mapping between
 * window pixels and canvas units. Each test calls resize first, because the scale, the viewport
 * and both mappings depend on the window size it sets. Pixels run downwards from the top while
 * canvas y runs upwards, so the mapping tests also pin the flip.
 */
#include <gtest/gtest.h>

#include "platform/render/CanvasScaler.h"

namespace qb {
namespace {

TEST(CanvasScaler, FitsThePortraitCanvasWithBarsOnTheLongSides) {
    struct Case {
        int width, height;
        float scale;
        Rect2D viewport;
    };
    // The scale is the smaller of width / 720 and height / 1280, and the leftover space is split
    // evenly. For 1920x1080 that is min(2.667, 0.84375), so the viewport is 720 * 0.84375 = 607.5
    // wide and starts at (1920 - 607.5) / 2 = 656.25.
    const Case cases[] = {
        {720, 1280, 1.0f, {0, 0, 720, 1280}},                // exact
        {540, 960, 0.75f, {0, 0, 540, 960}},                 // same shape, smaller
        {1080, 2400, 1.5f, {0, 240, 1080, 1920}},            // taller phone: bars top and bottom
        {1920, 1080, 0.84375f, {656.25f, 0, 607.5f, 1080}},  // landscape: bars left and right
        {1000, 1000, 0.78125f, {218.75f, 0, 562.5f, 1000}},
    };
    for (const Case& c : cases) {
        CanvasScaler s;
        s.resize(c.width, c.height);
        EXPECT_FLOAT_EQ(s.scale(), c.scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.viewport().x, c.viewport.x) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.viewport().y, c.viewport.y) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.viewport().width, c.viewport.width) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.viewport().height, c.viewport.height) << c.width << "x" << c.height;
    }
}

TEST(CanvasScaler, MapsWindowPixelsToCanvasWithYUpAndBack) {
    CanvasScaler s;
    s.resize(1920, 1080);
    // The viewport's top-left pixel is the canvas's top-left corner (0, 1280).
    Vec2 topLeft = s.toCanvas({656.25f, 0});
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 1280);
    Vec2 bottomRight = s.toCanvas({656.25f + 607.5f, 1080});
    EXPECT_FLOAT_EQ(bottomRight.x, 720);
    EXPECT_FLOAT_EQ(bottomRight.y, 0);

    // These x values lie within the viewport's 656.25 to 1263.75, so they must also count as
    // inside the canvas.
    for (Vec2 p : {Vec2{700, 10}, Vec2{960, 540}, Vec2{1200, 1079}}) {
        Vec2 back = s.toPixel(s.toCanvas(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        EXPECT_TRUE(s.insideCanvas(s.toCanvas(p)));
    }
    // A click on a letterbox bar is not on the canvas.
    EXPECT_FALSE(s.insideCanvas(s.toCanvas({100, 540})));
    EXPECT_FALSE(s.insideCanvas(s.toCanvas({1900, 540})));
}

TEST(CanvasScaler, AMinimisedWindowHasNoCanvas) {
    CanvasScaler s;
    s.resize(0, 960);
    EXPECT_EQ(s.scale(), 0);
    // With a scale of 0, dividing by it would give infinity or NaN; the mapping must still return
    // finite numbers, and they must lie outside the canvas.
    Vec2 p = s.toCanvas({10, 10});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_FALSE(s.insideCanvas(p));
}

}  // namespace
}  // namespace qb
