#pragma once
// The six clipping planes of a camera, for "is this visible to the camera" tests.
#include "platform/math/Math.h"

namespace qb {

class Frustum {
public:
    // Planes of an OpenGL-style view-projection matrix (clip z from -w to w).
    static Frustum fromViewProjection(const Mat4& viewProjection);

    bool containsPoint(Vec3 p) const { return intersectsSphere(p, 0); }
    // Conservative: a shape near a corner outside the frustum may still count as visible.
    bool intersectsSphere(Vec3 center, float radius) const;
    bool intersectsBox(Vec3 min, Vec3 max) const;

private:
    struct Plane {
        Vec3 normal;  // points inwards
        float d = 0;
    };
    Plane planes_[6];
};

}  // namespace qb
