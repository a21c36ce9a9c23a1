#include <gtest/gtest.h>

#include "platform/ui/CanvasScaler.h"

namespace qb {
namespace {

TEST(CanvasScaler, FitsTheReferenceWholeAndGrowsTheCanvasToTheScreensShape) {
    struct Case {
        int width, height;
        float scale;
        Vec2 size;  // canvas units
    };
    const Case cases[] = {
        {720, 1280, 1.0f, {720, 1280}},              // exact
        {540, 960, 0.75f, {720, 1280}},              // same shape, smaller
        {1080, 2400, 1.5f, {720, 1600}},             // taller phone: more canvas above and below
        {1170, 2532, 1.625f, {720, 1558.1539f}},     // a 390 x 844 phone at three pixels a point
        {1920, 1080, 0.84375f, {2275.5557f, 1280}},  // landscape: more canvas at the sides
        {1000, 1000, 0.78125f, {1280, 1280}},
    };
    for (const Case& c : cases) {
        CanvasScaler s;
        s.resize(c.width, c.height);
        EXPECT_FLOAT_EQ(s.scale(), c.scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.size().x, c.size.x) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.size().y, c.size.y) << c.width << "x" << c.height;
        // The canvas is the whole framebuffer: no bars.
        EXPECT_EQ(s.viewport(), (Rect2D{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}));
        // No insets: the whole canvas is safe.
        EXPECT_EQ(s.safeRect().x, 0);
        EXPECT_EQ(s.safeRect().y, 0);
        EXPECT_FLOAT_EQ(s.safeRect().width, c.size.x);
        EXPECT_FLOAT_EQ(s.safeRect().height, c.size.y);
        // The reference rectangle sits centred, whole, at the same scale.
        Rect2D ref = s.referenceViewport();
        EXPECT_FLOAT_EQ(ref.width, 720 * c.scale);
        EXPECT_FLOAT_EQ(ref.height, 1280 * c.scale);
        EXPECT_FLOAT_EQ(ref.x * 2 + ref.width, static_cast<float>(c.width));
        EXPECT_FLOAT_EQ(ref.y * 2 + ref.height, static_cast<float>(c.height));
    }
}

TEST(CanvasScaler, TurnsTheSafeAreaInsetsIntoCanvasUnits) {
    struct Case {
        int width, height;
        Insets insets;  // screen pixels
        Rect2D safe;    // canvas units
    };
    const Case cases[] = {
        // A notched phone: 47 points above and 34 below at three pixels a point.
        {1170, 2532, {0, 141, 0, 102}, {0, 62.769230f, 720, 1408.6154f}},
        // The same phone on its side: the notch to the left, the home bar below.
        {2532, 1170, {141, 0, 141, 63}, {154.25641f, 68.923077f, 2461.5385f, 1211.0769f}},
        // Insets larger than the screen are cut to it rather than turning the rectangle inside out.
        {720, 1280, {500, 0, 500, 2000}, {500, 1280, 0, 0}},
    };
    for (const Case& c : cases) {
        CanvasScaler s;
        s.resize(c.width, c.height, c.insets);
        Rect2D r = s.safeRect();
        EXPECT_NEAR(r.x, c.safe.x, 1e-3f) << c.width << "x" << c.height;
        EXPECT_NEAR(r.y, c.safe.y, 1e-3f) << c.width << "x" << c.height;
        EXPECT_NEAR(r.width, c.safe.width, 1e-3f) << c.width << "x" << c.height;
        EXPECT_NEAR(r.height, c.safe.height, 1e-3f) << c.width << "x" << c.height;
    }
}

TEST(CanvasScaler, MapsWindowPixelsToCanvasWithYUpAndBack) {
    CanvasScaler s;
    s.resize(1920, 1080);
    // The framebuffer's top-left pixel is the canvas's top-left corner.
    Vec2 topLeft = s.toCanvas({0, 0});
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 1280);
    Vec2 bottomRight = s.toCanvas({1920, 1080});
    EXPECT_FLOAT_EQ(bottomRight.x, s.size().x);
    EXPECT_FLOAT_EQ(bottomRight.y, 0);

    for (Vec2 p : {Vec2{10, 10}, Vec2{700, 10}, Vec2{960, 540}, Vec2{1200, 1079}, Vec2{1910, 540}}) {
        Vec2 back = s.toPixel(s.toCanvas(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        EXPECT_TRUE(s.insideCanvas(s.toCanvas(p))) << "every pixel of the window is on the canvas";
    }
    EXPECT_FALSE(s.insideCanvas(s.toCanvas({-5, 540})));
    EXPECT_FALSE(s.insideCanvas(s.toCanvas({1925, 540})));
}

TEST(CanvasScaler, AMinimisedWindowHasNoCanvas) {
    CanvasScaler s;
    s.resize(0, 960);
    EXPECT_EQ(s.scale(), 0);
    Vec2 p = s.toCanvas({10, 10});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_FALSE(s.insideCanvas(p));
}

}  // namespace
}  // namespace qb
