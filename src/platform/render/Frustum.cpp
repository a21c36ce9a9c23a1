/*
 * Turns a view-projection matrix into six inward-facing planes and tests spheres and boxes against
 * them. Both tests stop at the first plane that has the whole shape behind it.
 */
#include "platform/render/Frustum.h"

namespace qb {

Frustum Frustum::fromViewProjection(const Mat4& m) {
    // Row r of a column-major matrix.
    auto row = [&](int r) { return Vec4{m.m[r], m.m[4 + r], m.m[8 + r], m.m[12 + r]}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) { return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w}; };
    // Clip space keeps -w <= x <= w, so w + x >= 0 and w - x >= 0 each give a plane; likewise for
    // y and z.
    const Vec4 raw[6] = {add(r3, r0, 1),  add(r3, r0, -1), add(r3, r1, 1),
                         add(r3, r1, -1), add(r3, r2, 1),  add(r3, r2, -1)};
    Frustum f;
    for (int i = 0; i < 6; ++i) {
        Vec3 n{raw[i].x, raw[i].y, raw[i].z};
        float len = length(n);
        // Dividing d along with the normal makes dot + d a true distance, which intersectsSphere
        // compares with a radius.
        if (len > 0) f.planes_[i] = {n / len, raw[i].w / len};
    }
    return f;
}

bool Frustum::intersectsSphere(Vec3 center, float radius) const {
    for (const Plane& p : planes_)
        if (dot(p.normal, center) + p.d < -radius) return false;
    return true;
}

bool Frustum::intersectsBox(Vec3 min, Vec3 max) const {
    for (const Plane& p : planes_) {
        // The corner furthest along the plane's inward normal.
        Vec3 v{p.normal.x >= 0 ? max.x : min.x, p.normal.y >= 0 ? max.y : min.y, p.normal.z >= 0 ? max.z : min.z};
        // If even this corner is behind the plane, the whole box is.
        if (dot(p.normal, v) + p.d < 0) return false;
    }
    return true;
}

}  // namespace qb
