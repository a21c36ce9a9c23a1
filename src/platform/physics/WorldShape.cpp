/*
 * Turns volume descriptions into world-space shapes and decides whether two of them overlap.
 * Placement runs in two steps: frame() does the work that depends on rotation and scale, then
 * place() adds a position and sets the segment ends. testOverlap() sorts a pair by kind: round
 * shapes reduce to two closest points compared as spheres, two boxes go through separating axes,
 * and a mixed pair is solved in the box's local frame. The helpers rely on unit, mutually
 * perpendicular box axes, which frame() gets by normalising the rotation first.
 */
#include "platform/physics/WorldShape.h"

#include <algorithm>
#include <cmath>

namespace qb {
namespace {

// Values at or below this count as zero before a division; it is compared mostly with squared
// lengths.
constexpr float kTiny = 1e-12f;

float maxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vec3 minVec(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 maxVec(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
float component(Vec3 v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }

// Callers may hand over a slightly denormalised or zero rotation; both still give a rigid frame.
Quat normalizedRotation(Quat q) {
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated comparison so that a NaN length also falls back to identity.
    if (!(len > 1e-6f)) return Quat::identity();
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

// Swaps the roles of the two shapes; depth stays, being the same distance either way.
Contact flipped(Contact c) {
    c.normal = -c.normal;
    return c;
}

Contact spheres(Vec3 ca, float ra, Vec3 cb, float rb) {
    Contact c;
    Vec3 d = cb - ca;
    float d2 = dot(d, d);
    float sum = ra + rb;
    if (d2 > sum * sum) return c;
    float dist = std::sqrt(d2);
    c.hit = true;
    // With coincident centres there is no direction to normalise, so the default up normal stays
    // and the depth is the full radius sum.
    if (dist > 1e-6f) c.normal = d / dist;
    c.depth = sum - dist;
    return c;
}

Vec3 closestOnSegment(Vec3 p0, Vec3 p1, Vec3 point) {
    Vec3 d = p1 - p0;
    float len2 = dot(d, d);
    // A zero-length segment, such as a capsule with no straight part, would divide by zero below.
    if (len2 <= kTiny) return p0;
    return p0 + d * clamp01(dot(point - p0, d) / len2);
}

// Closest points of two segments (after Ericson, Real-Time Collision Detection 5.1.9).
void closestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    float s = 0, t = 0;
    // Two points: s and t stay 0, which picks p1 and p2.
    if (a <= kTiny && e <= kTiny) {
    } else if (a <= kTiny) {
        t = clamp01(f / e);
    } else {
        float c = dot(d1, r);
        if (e <= kTiny) {
            s = clamp01(-c / a);
        } else {
            float b = dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments have no unique closest pair, so s starts at 0 and the clamping of
            // t below corrects it. Example: x from 0 to 2 against x from 3 to 5 gives t = -1.5,
            // clamped to 0, then s = 1.5, clamped to 1: the facing ends.
            s = denom > kTiny ? clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            // Once t is clamped, the earlier s is no longer the best for it and is solved again
            // against that fixed end.
            if (t < 0) {
                t = 0;
                s = clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

Vec3 toBoxLocal(const WorldShape& box, Vec3 p) {
    Vec3 d = p - box.center;
    return {dot(d, box.axes[0]), dot(d, box.axes[1]), dot(d, box.axes[2])};
}

// Zero inside or on the surface; outside, only axes beyond the half extent add to the sum.
float squaredDistanceToBox(Vec3 local, Vec3 half) {
    float sum = 0;
    for (int k = 0; k < 3; ++k) {
        float v = component(local, k), h = component(half, k);
        float excess = v > h ? v - h : (v < -h ? v + h : 0.0f);
        sum += excess * excess;
    }
    return sum;
}

// Segment-with-radius (a sphere when p0 == p1) against box, `nearest` being the segment point
// nearest the box; the normal points from the box toward the segment.
Contact boxSegment(const WorldShape& box, Vec3 p0, Vec3 p1, Vec3 nearest, float radius) {
    Contact c;
    Vec3 local = toBoxLocal(box, nearest);
    Vec3 q{std::clamp(local.x, -box.half.x, box.half.x), std::clamp(local.y, -box.half.y, box.half.y),
           std::clamp(local.z, -box.half.z, box.half.z)};
    Vec3 diff = local - q;
    float d2 = dot(diff, diff);
    if (d2 > radius * radius) return c;
    c.hit = true;
    // The difference is in box coordinates, so the normal is rebuilt from the world axes. At zero
    // distance there is no direction to take, and the face search below handles it.
    if (d2 > 0) {
        float dist = std::sqrt(d2);
        Vec3 n = diff / dist;
        c.normal = box.axes[0] * n.x + box.axes[1] * n.y + box.axes[2] * n.z;
        c.depth = radius - dist;
        return c;
    }
    // The segment reaches inside: push out along the box face axis that needs the shortest move.
    Vec3 a = toBoxLocal(box, p0), b = toBoxLocal(box, p1);
    c.depth = INFINITY;
    for (int k = 0; k < 3; ++k) {
        float lo = std::min(component(a, k), component(b, k)), hi = std::max(component(a, k), component(b, k));
        float h = component(box.half, k);
        // Distances that carry the whole segment, not just its nearest point, past the +k or -k
        // face. For a sphere of radius 0.5 at 0.8 in a box of half extent 1, up is 0.7 and down is
        // 2.3, so it leaves through the + face.
        float up = h + radius - lo, down = hi + radius + h;
        if (up < c.depth) c.depth = up, c.normal = box.axes[k];
        if (down < c.depth) c.depth = down, c.normal = -box.axes[k];
    }
    return c;
}

// Point of the capsule segment nearest to the box. The squared distance is convex and, between the
// parameters where the segment crosses a slab plane, a quadratic, so each piece is solved exactly.
Vec3 segmentPointNearestBox(const WorldShape& box, Vec3 p0, Vec3 p1) {
    Vec3 a = toBoxLocal(box, p0);
    Vec3 d = toBoxLocal(box, p1) - a;
    // Both ends plus at most two plane crossings on each of three axes make eight.
    float ts[8] = {0, 1};
    int n = 2;
    for (int k = 0; k < 3; ++k) {
        float dk = component(d, k), ak = component(a, k), hk = component(box.half, k);
        if (std::fabs(dk) <= kTiny) continue;
        for (float plane : {-hk, hk}) {
            float t = (plane - ak) / dk;
            if (!(t > 0 && t < 1)) continue;
            // Insertion keeps the at most eight parameters ordered.
            int at = n++;
            for (; at > 0 && ts[at - 1] > t; --at) ts[at] = ts[at - 1];
            ts[at] = t;
        }
    }
    float bestT = 0, best = squaredDistanceToBox(a, box.half);
    auto consider = [&](float t) {
        float v = squaredDistanceToBox(a + d * t, box.half);
        if (v < best) best = v, bestT = t;
    };
    for (int i = 0; i + 1 < n; ++i) {
        float t0 = ts[i], t1 = ts[i + 1];
        consider(t1);
        if (!(t1 > t0)) continue;
        // No slab plane is crossed within a piece, so its midpoint tells for the whole piece which
        // axes lie outside and on which side.
        Vec3 mid = a + d * ((t0 + t1) * 0.5f);
        float num = 0, den = 0;
        for (int k = 0; k < 3; ++k) {
            float m = component(mid, k), hk = component(box.half, k);
            if (m >= -hk && m <= hk) continue;
            float bound = m > hk ? hk : -hk;
            float dk = component(d, k);
            num += dk * (bound - component(a, k));
            den += dk * dk;
        }
        // Zero of the derivative, held to the piece where this quadratic is valid. With half
        // extents 1 and a segment from (0,3,0) to (3,0,0), the middle piece gives 9 / 18 = 0.5,
        // the point (1.5,1.5,0).
        if (den > kTiny) consider(std::clamp(num / den, t0, t1));
    }
    return p0 + (p1 - p0) * bestT;
}

// Half the length of the box's shadow on a unit axis; a longer axis would scale the result.
float projectedRadius(const WorldShape& box, Vec3 axis) {
    return box.half.x * std::fabs(dot(axis, box.axes[0])) + box.half.y * std::fabs(dot(axis, box.axes[1])) +
           box.half.z * std::fabs(dot(axis, box.axes[2]));
}

// Separating axis test over the 15 axes; the least-overlap axis gives the push-out direction.
Contact boxBox(const WorldShape& a, const WorldShape& b) {
    Contact c;
    Vec3 t = b.center - a.center;
    float bestDepth = INFINITY;
    Vec3 bestAxis{0, 1, 0};
    auto tryAxis = [&](Vec3 axis) {
        float ra = projectedRadius(a, axis), rb = projectedRadius(b, axis);
        float dist = dot(t, axis);
        float overlap = ra + rb - std::fabs(dist);
        // One axis with a gap proves the boxes apart, so the caller stops there; zero overlap is
        // touching and goes on.
        if (overlap < 0) return false;
        // Strict, so on a tie the earlier axis wins, and face axes are tried before edge axes.
        if (overlap < bestDepth) {
            bestDepth = overlap;
            // Turned to point from a toward b, as Contact requires.
            bestAxis = dist < 0 ? -axis : axis;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!tryAxis(a.axes[i]) || !tryAxis(b.axes[i])) return c;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Vec3 axis = cross(a.axes[i], b.axes[j]);
            float len2 = dot(axis, axis);
            // Near-parallel edges: the face axes already decide.
            if (len2 < 1e-6f) continue;
            // Normalised so that overlaps on different axes are comparable lengths.
            if (!tryAxis(axis / std::sqrt(len2))) return c;
        }
    }
    c.hit = true;
    c.normal = bestAxis;
    c.depth = bestDepth;
    return c;
}

}  // namespace

ShapeFrame WorldShape::frame(const VolumeDesc& desc, Quat rotation, Vec3 scale) {
    ShapeFrame f;
    Quat r = normalizedRotation(rotation);
    f.kind = desc.shape;
    // The centre is scaled before it is rotated, so scale acts along the volume's own axes.
    f.offset = r * (desc.center * scale);
    f.axes[0] = r * Vec3{1, 0, 0};
    f.axes[1] = r * Vec3{0, 1, 0};
    f.axes[2] = r * Vec3{0, 0, 1};
    float radiusScale = maxAbs(scale);
    switch (desc.shape) {
        case ShapeKind::sphere:
            f.radius = desc.radius * radiusScale;
            break;
        case ShapeKind::capsule:
            f.radius = desc.radius * radiusScale;
            // Height includes both caps. Height 2 and radius 0.5 leave a half segment of 0.5;
            // scaled by 3 in x only, the radius becomes 1.5 and the segment clamps to 0, a sphere.
            f.halfSegment = std::max(0.0f, desc.height * std::fabs(scale.y) * 0.5f - f.radius);
            break;
        case ShapeKind::box:
            // A mirrored scale still gives non-negative extents, which the clamps and projections
            // need.
            f.half = absVec(desc.halfExtents * scale);
            break;
    }
    return f;
}

WorldShape WorldShape::place(const ShapeFrame& f, Vec3 position) {
    WorldShape s;
    s.kind = f.kind;
    s.center = position + f.offset;
    s.axes[0] = f.axes[0];
    s.axes[1] = f.axes[1];
    s.axes[2] = f.axes[2];
    s.radius = f.radius;
    s.half = f.half;
    switch (f.kind) {
        case ShapeKind::capsule:
            s.p0 = s.center - s.axes[1] * f.halfSegment;
            s.p1 = s.center + s.axes[1] * f.halfSegment;
            break;
        case ShapeKind::sphere:
        case ShapeKind::box:
            // For a sphere, bounds() and the box test read the segment ends, so they must sit at
            // the centre.
            s.p0 = s.p1 = s.center;
            break;
    }
    return s;
}

WorldShape WorldShape::place(const VolumeDesc& desc, Vec3 position, Quat rotation, Vec3 scale) {
    return place(frame(desc, rotation, scale), position);
}

// Moves the centre and both segment ends together, since different tests read different ones.
void WorldShape::translate(Vec3 delta) {
    center += delta;
    p0 += delta;
    p1 += delta;
}

Aabb WorldShape::bounds() const {
    if (kind == ShapeKind::box) {
        // A rotated box reaches further than its half extents: a unit-half cube turned 45 degrees
        // about y spans 1.414 each way in x.
        Vec3 e{projectedRadius(*this, {1, 0, 0}), projectedRadius(*this, {0, 1, 0}), projectedRadius(*this, {0, 0, 1})};
        return {center - e, center + e};
    }
    Vec3 r{radius, radius, radius};
    return {minVec(p0, p1) - r, maxVec(p0, p1) + r};
}

Contact testOverlap(const WorldShape& a, const WorldShape& b) {
    using K = ShapeKind;
    // Spheres and capsules are both "segment plus radius"; a sphere's segment is a point.
    if (a.kind != K::box && b.kind != K::box) {
        Vec3 ca, cb;
        if (a.kind == K::sphere && b.kind == K::sphere) {
            ca = a.center, cb = b.center;
        } else if (a.kind == K::sphere) {
            ca = a.center, cb = closestOnSegment(b.p0, b.p1, a.center);
        } else if (b.kind == K::sphere) {
            cb = b.center, ca = closestOnSegment(a.p0, a.p1, b.center);
        } else {
            closestSegmentSegment(a.p0, a.p1, b.p0, b.p1, ca, cb);
        }
        return spheres(ca, a.radius, cb, b.radius);
    }
    if (a.kind == K::box && b.kind == K::box) return boxBox(a, b);
    if (a.kind == K::box) {
        Vec3 p = b.kind == K::sphere ? b.center : segmentPointNearestBox(a, b.p0, b.p1);
        return boxSegment(a, b.p0, b.p1, p, b.radius);
    }
    Vec3 p = a.kind == K::sphere ? a.center : segmentPointNearestBox(b, a.p0, a.p1);
    // boxSegment's normal leaves the box, which is the second shape here, so it is reversed to run
    // from a to b.
    return flipped(boxSegment(b, a.p0, a.p1, p, a.radius));
}

}  // namespace qb
