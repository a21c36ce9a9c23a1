/*
 * Checks rotations and rigid transforms by applying them to vectors and comparing components
 * within 1e-4.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

namespace qb {
namespace {

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Quat, LookRotationTurnsForwardOntoTheDirection) {
    // Directions need not have unit length: {3, 0, 4} has length 5, so forward must land on {0.6,
    // 0, 0.8}.
    const Vec3 directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {3, 0, 4}, {0, 1, 0}, {1, -2, 0.5f}};
    for (Vec3 d : directions) {
        Quat q = Quat::lookRotation(d);
        expectNear(q * Vec3{0, 0, 1}, normalized(d));
    }
}

TEST(Quat, EulerYawTurnsAboutTheVerticalAxis) {
    expectNear(Quat::euler({0, 90, 0}) * Vec3{0, 0, 1}, {1, 0, 0});
    expectNear(Quat::euler({0, 180, 0}) * Vec3{1, 0, 0}, {-1, 0, 0});
    // Angles are compared as plain numbers, so an equivalent -90 would fail here.
    expectNear(toEuler(Quat::euler({0, 270, 0})), {0, 270, 0});
}

TEST(Quat, SlerpEndsAndMiddle) {
    Quat a = Quat::identity(), b = Quat::euler({0, 90, 0});
    expectNear(slerp(a, b, 0) * Vec3{0, 0, 1}, {0, 0, 1});
    expectNear(slerp(a, b, 1) * Vec3{0, 0, 1}, {1, 0, 0});
    // Halfway through 90 degrees is 45, about {0.707, 0, 0.707}.
    expectNear(slerp(a, b, 0.5f) * Vec3{0, 0, 1}, normalized(Vec3{1, 0, 1}));
}

TEST(Mat4, TrsAndRigidInverseRoundTrip) {
    // Scale stays at one because a rigid inverse undoes only rotation and translation.
    Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler({10, 20, 30}), {1, 1, 1});
    Vec3 p{4, -5, 6};
    expectNear(m.inverseRigid().transformPoint(m.transformPoint(p)), p);
}

}  // namespace
}  // namespace qb
