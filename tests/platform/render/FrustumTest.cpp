/*
 * Checks visibility tests against a frustum extracted from a projection times view matrix. One
 * table drives both the sphere and the box test, with points checked apart.
 */
#include <gtest/gtest.h>

#include "platform/render/Frustum.h"

namespace qb {
namespace {

TEST(Frustum, TellsWhatACameraCanSee) {
    // Camera at the origin looking down -z, 90 degree field of view, square, depth 1..50.
    Mat4 view = Mat4::lookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    Frustum f = Frustum::fromViewProjection(Mat4::perspective(90 * kDegToRad, 1, 1, 50) * view);
    struct Case {
        const char* name;
        Vec3 center;
        float radius;
        bool visible;
    };
    // With this field of view the half-width equals the depth, 10 at z = -10. A sphere at x = -13
    // is 3 / sqrt(2), about 2.1, outside the left plane and misses with radius 1; at x = -10.5 it
    // is about 0.35 outside and still overlaps.
    const Case cases[] = {
        {"straight ahead", {0, 0, -10}, 0.5f, true},
        {"behind", {0, 0, 10}, 0.5f, false},
        {"too near", {0, 0, -0.2f}, 0.3f, false},
        {"touching the near plane", {0, 0, -0.2f}, 1.0f, true},
        {"beyond the far plane", {0, 0, -60}, 5, false},
        {"left of the view", {-13, 0, -10}, 1, false},
        {"straddling the left edge", {-10.5f, 0, -10}, 1, true},
        {"above the view", {0, 15, -10}, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.intersectsSphere(c.center, c.radius), c.visible) << c.name;
        Vec3 r{c.radius, c.radius, c.radius};
        EXPECT_EQ(f.intersectsBox(c.center - r, c.center + r), c.visible) << c.name;
    }
    EXPECT_TRUE(f.containsPoint({0, 0, -25}));
    EXPECT_FALSE(f.containsPoint({0, 0, -0.5f}));
}

}  // namespace
}  // namespace qb
