/*
 * Checks the exact overlap test between spheres, boxes and capsules against a table of placements
 * whose outcome follows from plain geometry. Each row places two volumes by position, rotation and
 * scale and says whether they overlap, just touch or stay apart. The parameterised test turns both
 * into world shapes, tests them in either order, and then checks the reported depth and normal as
 * far as the expected outcome allows. A new case needs only a new row, with a name of its own.
 */
#include <gtest/gtest.h>

#include "platform/physics/WorldShape.h"

namespace qb {
namespace {

VolumeDesc sphere(float radius) {
    VolumeDesc d;
    d.shape = ShapeKind::sphere;
    d.radius = radius;
    return d;
}
// Takes half sizes: {1, 1, 1} makes a box 2 wide, from -1 to 1 on each axis.
VolumeDesc box(Vec3 half) {
    VolumeDesc d;
    d.shape = ShapeKind::box;
    d.halfExtents = half;
    return d;
}
// Radius 0.5, height 4: the segment runs from y = -1.5 to 1.5 in local space.
VolumeDesc capsule() {
    VolumeDesc d;
    d.shape = ShapeKind::capsule;
    d.radius = 0.5f;
    d.height = 4;
    return d;
}

// A volume with the transform to place it by. The defaults leave it unmoved, unrotated and
// unscaled, so a table row can stop after the last value that matters to it.
struct Placed {
    VolumeDesc desc;
    Vec3 position{};
    Vec3 eulerDegrees{};
    Vec3 scale{1, 1, 1};
    WorldShape shape() const { return WorldShape::place(desc, position, Quat::euler(eulerDegrees), scale); }
};

// Touch counts as a hit, but with a depth of about zero; Overlap needs a depth above zero.
enum class Expect { Overlap, Touch, Apart };

struct ShapeCase {
    const char* name;
    Placed a;
    Placed b;
    Expect expect;
};
// Test names in ctest show the case, not a dump of its bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// Used as half extents. It stands before kCases, whose rows read it while they are being
// initialised.
const Vec3 kUnit{1, 1, 1};

// Pairs of rows bracket the distance where contact ends. A unit box turned by 45 degrees reaches
// 1.414 along x, so with a 0.5 sphere the limit is 1.914: 1.9 hits, 2.0 misses. Two crossed edges
// meet at 2 * 1.414 = 2.828, between 2.75 and 2.9. A sphere at {1.8, 1.8, 0} is 0.8 past the
// corner on both axes, 1.13 away, so radius 1 misses although the bounds overlap. Scale {1, -3, 2}
// makes radius 0.5 into 1.5 by the largest absolute component, and 1.5 + 1 = 2.5 touches.
const ShapeCase kCases[] = {
    {"sphere-sphere overlap", {sphere(1)}, {sphere(1), {1.5f, 0, 0}}, Expect::Overlap},
    {"sphere-sphere touch", {sphere(1)}, {sphere(1), {2, 0, 0}}, Expect::Touch},
    {"sphere-sphere apart", {sphere(1)}, {sphere(1), {2.01f, 0, 0}}, Expect::Apart},
    {"sphere scale uses largest component",
     {sphere(0.5f), {}, {}, {1, -3, 2}},
     {sphere(1), {0, 2.5f, 0}},
     Expect::Touch},

    {"box-sphere face overlap", {box(kUnit)}, {sphere(1), {1.5f, 0, 0}}, Expect::Overlap},
    {"box-sphere face touch", {box(kUnit)}, {sphere(1), {2, 0, 0}}, Expect::Touch},
    {"box-sphere face apart", {box(kUnit)}, {sphere(1), {2.1f, 0, 0}}, Expect::Apart},
    {"box-sphere centre inside", {box(kUnit)}, {sphere(0.25f), {0.5f, 0.2f, 0}}, Expect::Overlap},
    {"box-sphere near corner", {box(kUnit)}, {sphere(1), {1.6f, 1.6f, 0}}, Expect::Overlap},
    {"box-sphere past corner, bounds overlapping", {box(kUnit)}, {sphere(1), {1.8f, 1.8f, 0}}, Expect::Apart},
    {"rotated box-sphere overlap", {box(kUnit), {}, {0, 45, 0}}, {sphere(0.5f), {1.9f, 0, 0}}, Expect::Overlap},
    {"rotated box-sphere apart", {box(kUnit), {}, {0, 45, 0}}, {sphere(0.5f), {2.0f, 0, 0}}, Expect::Apart},
    {"scaled box-sphere touch", {box({0.5f, 0.5f, 0.5f}), {}, {}, {4, 1, 1}}, {sphere(1), {3, 0, 0}}, Expect::Touch},

    {"sphere-capsule side overlap", {sphere(1)}, {capsule(), {1.25f, 0, 0}}, Expect::Overlap},
    {"sphere-capsule side touch", {sphere(1)}, {capsule(), {1.5f, 0, 0}}, Expect::Touch},
    {"sphere-capsule cap touch", {sphere(1)}, {capsule(), {0, -3, 0}}, Expect::Touch},
    {"sphere-capsule cap apart", {sphere(1)}, {capsule(), {0, -3.1f, 0}}, Expect::Apart},

    {"capsule-capsule parallel overlap", {capsule()}, {capsule(), {0.9f, 0, 0}}, Expect::Overlap},
    {"capsule-capsule parallel touch", {capsule()}, {capsule(), {1, 0, 0}}, Expect::Touch},
    {"capsule-capsule end to end touch", {capsule()}, {capsule(), {0, 4, 0}}, Expect::Touch},
    {"capsule-capsule end to end apart", {capsule()}, {capsule(), {0, 4.1f, 0}}, Expect::Apart},
    {"capsule-capsule crossed overlap", {capsule()}, {capsule(), {0.9f, 0, 0}, {90, 0, 0}}, Expect::Overlap},
    {"capsule-capsule crossed apart", {capsule()}, {capsule(), {1.1f, 0, 0}, {90, 0, 0}}, Expect::Apart},

    {"box-box overlap", {box(kUnit)}, {box(kUnit), {1.9f, 0.5f, 0}}, Expect::Overlap},
    {"box-box face touch", {box(kUnit)}, {box(kUnit), {2, 0, 0}}, Expect::Touch},
    {"box-box apart", {box(kUnit)}, {box(kUnit), {2.1f, 0, 0}}, Expect::Apart},
    {"box-box rotated corner overlap", {box(kUnit)}, {box(kUnit), {2.3f, 0, 0}, {0, 45, 0}}, Expect::Overlap},
    {"box-box rotated corner apart", {box(kUnit)}, {box(kUnit), {2.5f, 0, 0}, {0, 45, 0}}, Expect::Apart},
    // Crossed edges: only an edge-by-edge axis separates these.
    {"box-box crossed edges overlap",
     {box(kUnit), {}, {0, 0, 45}},
     {box(kUnit), {0, 2.75f, 0}, {45, 0, 0}},
     Expect::Overlap},
    {"box-box crossed edges apart",
     {box(kUnit), {}, {0, 0, 45}},
     {box(kUnit), {0, 2.9f, 0}, {45, 0, 0}},
     Expect::Apart},

    {"box-capsule upright on top touch", {box(kUnit)}, {capsule(), {0, 3, 0}}, Expect::Touch},
    {"box-capsule upright on top apart", {box(kUnit)}, {capsule(), {0, 3.1f, 0}}, Expect::Apart},
    {"box-capsule side touch", {box(kUnit)}, {capsule(), {1.5f, 0.7f, 0}}, Expect::Touch},
    {"box-capsule lying across top overlap", {box(kUnit)}, {capsule(), {0, 1.4f, 0}, {0, 0, 90}}, Expect::Overlap},
    {"box-capsule lying across top apart", {box(kUnit)}, {capsule(), {0, 1.6f, 0}, {0, 0, 90}}, Expect::Apart},
    {"box-capsule beside an edge overlap", {box(kUnit)}, {capsule(), {1.3f, 0, 1.3f}}, Expect::Overlap},
    {"box-capsule beside an edge apart", {box(kUnit)}, {capsule(), {1.4f, 0, 1.4f}}, Expect::Apart},
    {"box-capsule across a corner overlap", {box(kUnit)}, {capsule(), {1.2f, 1.2f, 0}, {0, 0, 45}}, Expect::Overlap},
    {"box-capsule across a corner apart", {box(kUnit)}, {capsule(), {1.4f, 1.4f, 0}, {0, 0, 45}}, Expect::Apart},
    {"box-capsule pointing at a corner overlap",
     {box(kUnit)},
     {capsule(), {2.3f, 2.3f, 0}, {0, 0, -45}},
     Expect::Overlap},
    {"box-capsule pointing at a corner apart", {box(kUnit)}, {capsule(), {2.5f, 2.5f, 0}, {0, 0, -45}}, Expect::Apart},
    {"box-capsule passing through", {box(kUnit)}, {capsule(), {0, 0.2f, 0}, {0, 0, 90}}, Expect::Overlap},
};

class ShapePairs : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapePairs, OverlapMatchesTheGeometryInBothOrders) {
    const ShapeCase& c = GetParam();
    WorldShape a = c.a.shape(), b = c.b.shape();
    bool expectHit = c.expect != Expect::Apart;
    Contact ab = testOverlap(a, b);
    // The swapped order is checked for its hit only; depth and normal are read from ab.
    Contact ba = testOverlap(b, a);
    EXPECT_EQ(ab.hit, expectHit);
    EXPECT_EQ(ba.hit, expectHit);
    // A real overlap must also be seen by the broad phase's bounds.
    if (expectHit) {
        EXPECT_TRUE(a.bounds().overlaps(b.bounds()));
    }
    if (c.expect == Expect::Touch) {
        EXPECT_NEAR(ab.depth, 0.0f, 1e-5f);
    }
    if (c.expect == Expect::Overlap) {
        // Moving b along the normal by the depth (and a hair) must separate the pair.
        EXPECT_GT(ab.depth, 0.0f);
        WorldShape moved = b;
        // The normal must point from a towards b, or this would push b deeper in. The extra 1e-3
        // is needed because touching counts as a hit: after moving by the depth alone, the pair
        // could still report one.
        moved.translate(ab.normal * (ab.depth + 1e-3f));
        EXPECT_FALSE(testOverlap(a, moved).hit);
    }
}

INSTANTIATE_TEST_SUITE_P(AllShapeCombinations, ShapePairs, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest takes only letters, digits and underscores in these names, so "box-box apart"
    // becomes "box_box_apart". Names must also be unique, so two rows may not differ in
    // punctuation alone. The cast matters because isalnum is undefined for negative char values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
}  // namespace qb
