/*
 * Builds rotations and 4x4 transforms from vectors, blends rotations, and applies or inverts the
 * matrices. Quaternions turn into matrix columns in trs, while lookRotation goes the other way,
 * from three axes to a quaternion. Interpolation is split in two: slerpSpan does the work that
 * doesn't depend on t, and slerp weights the ends with it, so a span must be used with the same
 * first rotation it was made from. Matrix element (row, column) sits at m[column * 4 + row].
 */
#include "platform/math/Math.h"

namespace qb {

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = normalized(forward);
    if (lengthSquared(f) == 0) return identity();
    Vec3 r = normalized(cross(up, f));
    // Up parallel to forward leaves no sideways axis, so z stands in for up; if forward also lies
    // along z, x is taken as right.
    if (lengthSquared(r) == 0) r = normalized(cross(Vec3{0, 0, 1}, f));
    if (lengthSquared(r) == 0) r = {1, 0, 0};
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f converted to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        // Here s is 4w: the identity has trace 3, so s = 4 and w = 1.
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        // Solving for the largest component first keeps s well above zero. A half turn about x has
        // diagonal 1, -1, -1, giving s = 4 and x = 1.
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

SlerpSpan slerpSpan(Quat a, Quat b) {
    SlerpSpan span;
    float cosTheta = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping b takes the shorter arc.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    span.to = b;
    // Near-equal rotations have a sine close to zero, which slerp would divide by. This also keeps
    // a cosine rounded above 1 away from acos.
    span.linear = cosTheta > 0.9995f;
    if (!span.linear) {
        span.theta = std::acos(cosTheta);
        span.sine = std::sin(span.theta);
    }
    return span;
}

Quat slerp(Quat a, Quat b, float t) { return slerp(a, slerpSpan(a, b), t); }

Quat slerp(Quat a, const SlerpSpan& span, float t) {
    const Quat b = span.to;
    float wa, wb;
    if (span.linear) {
        wa = 1 - t;
        wb = t;
    } else {
        wa = std::sin((1 - t) * span.theta) / span.sine;
        wb = std::sin(t * span.theta) / span.sine;
    }
    Quat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    // Linear weights cut across the arc, leaving the blend slightly short of unit length.
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Vec3 toEuler(Quat q) {
    // Inverse of y * x * z order.
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine just past 1, where asin returns NaN.
    sinX = sinX > 1 ? 1 : (sinX < -1 ? -1 : sinX);
    float x = std::asin(sinX);
    float y = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    float z = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    auto deg = [](float r) {
        float d = r / kDegToRad;
        // Negative angles wrap upwards: -90 becomes 270.
        return d < 0 ? d + 360.0f : d;
    };
    return {deg(x), deg(y), deg(z)};
}

Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    Vec3 cx = r * Vec3{s.x, 0, 0}, cy = r * Vec3{0, s.y, 0}, cz = r * Vec3{0, 0, s.z};
    Mat4 o;
    o.m[0] = cx.x;
    o.m[1] = cx.y;
    o.m[2] = cx.z;
    o.m[3] = 0;
    o.m[4] = cy.x;
    o.m[5] = cy.y;
    o.m[6] = cy.z;
    o.m[7] = 0;
    o.m[8] = cz.x;
    o.m[9] = cz.y;
    o.m[10] = cz.z;
    o.m[11] = 0;
    o.m[12] = t.x;
    o.m[13] = t.y;
    o.m[14] = t.z;
    o.m[15] = 1;
    return o;
}

Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
    float c = 1.0f / std::tan(fovY * 0.5f);
    Mat4 o;
    // Clears the default identity, since m[15] must be 0 for w to become -z.
    for (float& v : o.m) v = 0;
    o.m[0] = c / aspect;
    o.m[5] = c;
    o.m[10] = (f + n) / (n - f);
    o.m[11] = -1;
    // With n = 1 and f = 3, m[10] = -2 and m[14] = -3, so z = -1 lands at depth -1 and z = -3 at 3
    // / 3 = 1.
    o.m[14] = 2 * f * n / (n - f);
    return o;
}

Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    o.m[10] = -2 / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 f = normalized(target - eye);
    // Needs an up that isn't parallel to the view direction; there is no fallback axis as in
    // lookRotation.
    Vec3 s = normalized(cross(f, up));
    Vec3 u = cross(s, f);
    Mat4 o;
    o.m[0] = s.x;
    o.m[4] = s.y;
    o.m[8] = s.z;
    o.m[1] = u.x;
    o.m[5] = u.y;
    o.m[9] = u.z;
    o.m[2] = -f.x;
    o.m[6] = -f.y;
    o.m[10] = -f.z;
    // Rotating the eye and negating it sends the eye itself to the origin.
    o.m[12] = -dot(s, eye);
    o.m[13] = -dot(u, eye);
    o.m[14] = dot(f, eye);
    return o;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 o;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float v = 0;
            // The product applies b first, then a.
            for (int k = 0; k < 4; ++k) v += a.m[k * 4 + r] * b.m[c * 4 + k];
            o.m[c * 4 + r] = v;
        }
    return o;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    // w = 1 lets the translation act; the resulting w is dropped without a divide, so this suits
    // affine matrices, not perspective ones.
    Vec4 v = transform({p.x, p.y, p.z, 1});
    return {v.x, v.y, v.z};
}

Vec4 Mat4::transform(Vec4 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12] * p.w, m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13] * p.w,
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] * p.w, m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15] * p.w};
}

Mat4 Mat4::inverseRigid() const {
    Mat4 o;
    // Transpose the rotation part, then rotate the negated translation.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) o.m[c * 4 + r] = m[r * 4 + c];
    Vec3 t{m[12], m[13], m[14]};
    // Reads the transposed rotation already stored in o, so the loop above has to run first.
    o.m[12] = -(o.m[0] * t.x + o.m[4] * t.y + o.m[8] * t.z);
    o.m[13] = -(o.m[1] * t.x + o.m[5] * t.y + o.m[9] * t.z);
    o.m[14] = -(o.m[2] * t.x + o.m[6] * t.y + o.m[10] * t.z);
    return o;
}

}  // namespace qb
