/*
 * Exercises AnimationClip on its own, with clips built in code instead of read from JSON. Two
 * helpers turn key times and values into tracks, and evaluate() is then asked for a track's value
 * by track index and time. Vector keys are checked before, on, between and after the key times,
 * rotations for the path they take, events for their sorted order and lookup. The last test covers
 * input that the constructor must refuse.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/AnimationClip.h"

namespace qb {
namespace {

// Does not compare the two list sizes, which lets the rejection test pass a mismatched pair
// through to the constructor.
AnimationClip::Track vectorTrack(TrackProperty property, std::vector<float> times, std::vector<Vec3> values) {
    AnimationClip::Track t;
    t.property = property;
    t.times = std::move(times);
    t.vectors = std::move(values);
    return t;
}

AnimationClip::Track rotationTrack(std::vector<float> times, std::vector<Vec3> eulerDegrees) {
    AnimationClip::Track t;
    t.property = TrackProperty::localRotation;
    t.times = std::move(times);
    for (Vec3 e : eulerDegrees) t.rotations.push_back(Quat::euler(e));
    return t;
}

struct VectorCase {
    const char* name;
    float time;
    Vec3 expected;
};
// Test names in ctest show the case, not a dump of its bytes.
void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.name; }

class ClipVectorSampling : public ::testing::TestWithParam<VectorCase> {};

// Keys at 0.5 (0,0,0), 1.0 (2,4,-2), 1.0 (10,10,10) (a step), 2.0 (20,10,10).
TEST_P(ClipVectorSampling, InterpolatesLinearlyAndClampsOutsideTheKeys) {
    // The first key sits at 0.5, so time 0 is inside the clip but before its keys. Halfway between
    // the first two keys, at 0.75, the value is (1,2,-1); at 1.5, halfway from the step to the
    // last key, x is 15.
    AnimationClip clip("Move", 2, false,
                       {vectorTrack(TrackProperty::localPosition, {0.5f, 1, 1, 2},
                                    {{0, 0, 0}, {2, 4, -2}, {10, 10, 10}, {20, 10, 10}})},
                       {});
    Vec3 v = clip.evaluate(0, GetParam().time).vector;
    EXPECT_FLOAT_EQ(v.x, GetParam().expected.x);
    EXPECT_FLOAT_EQ(v.y, GetParam().expected.y);
    EXPECT_FLOAT_EQ(v.z, GetParam().expected.z);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ClipVectorSampling,
    ::testing::Values(VectorCase{"BeforeFirstKey", 0.0f, {0, 0, 0}}, VectorCase{"AtFirstKey", 0.5f, {0, 0, 0}},
                      VectorCase{"Between", 0.75f, {1, 2, -1}}, VectorCase{"StepTakesLaterKey", 1.0f, {10, 10, 10}},
                      VectorCase{"AfterStep", 1.5f, {15, 10, 10}}, VectorCase{"AfterLastKey", 5.0f, {20, 10, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

float angleBetween(Quat a, Quat b) {
    // A quaternion and its negation describe the same rotation, so the sign of the dot product is
    // dropped.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // Rounding can lift the dot product just above 1, where acos gives NaN; the min prevents that.
    return 2.0f * std::acos(std::min(d, 1.0f)) / kDegToRad;
}

TEST(AnimationClip, RotationTakesTheShortQuaternionPathNotTheEulerOne) {
    // Euler interpolation would sweep through 180 degrees; the quaternion passes through 0.
    AnimationClip clip("Turn", 1, false, {rotationTrack({0, 1}, {{0, 350, 0}, {0, 10, 0}})}, {});
    EXPECT_LT(angleBetween(clip.evaluate(0, 0.5f).rotation, Quat::identity()), 0.01f);
    // The short way from 350 to 10 degrees is 20 degrees, so a quarter of it ends at 355.
    EXPECT_NEAR(angleBetween(clip.evaluate(0, 0.25f).rotation, Quat::euler({0, 355, 0})), 0, 0.01f);
    EXPECT_NEAR(angleBetween(clip.evaluate(0, 3.0f).rotation, Quat::euler({0, 10, 0})), 0, 0.01f);
}

TEST(AnimationClip, RotationBetweenKeysMatchesEulerAngleOnOneAxis) {
    AnimationClip clip("Nod", 1, false, {rotationTrack({0, 1}, {{0, 0, 0}, {90, 0, 0}})}, {});
    EXPECT_NEAR(angleBetween(clip.evaluate(0, 0.5f).rotation, Quat::euler({45, 0, 0})), 0, 0.01f);
}

TEST(AnimationClip, EventsAreOrderedByTimeKeepingTheOrderOfEqualTimes) {
    AnimationClip clip("E", 1, false, {}, {{0.5f, "B", ""}, {0.25f, "A", ""}, {0.5f, "C", ""}});
    ASSERT_EQ(clip.events().size(), 3u);
    EXPECT_EQ(clip.events()[0].method, "A");
    EXPECT_EQ(clip.events()[1].method, "B");
    EXPECT_EQ(clip.events()[2].method, "C");
    // The flag decides whether an event exactly at the given time counts. With it the search stops
    // at B, index 1; without it both events at 0.5 are passed and the result equals the event
    // count, 3.
    EXPECT_EQ(clip.firstEventFrom(0.5f, true), 1u);
    EXPECT_EQ(clip.firstEventFrom(0.5f, false), 3u);
}

TEST(AnimationClip, RejectsTracksWhoseKeysDoNotMatchTheirTimes) {
    // Two key times but a single value.
    EXPECT_THROW(AnimationClip("Bad", 1, false, {vectorTrack(TrackProperty::localScale, {0, 1}, {{1, 1, 1}})}, {}),
                 std::invalid_argument);
    EXPECT_THROW(AnimationClip("Bad", 0, false, {}, {}), std::invalid_argument);
}

}  // namespace
}  // namespace qb
