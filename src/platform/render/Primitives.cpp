/*
 * Generates the built-in shapes as loose triangles with one normal per face. Round solids describe
 * a profile that lathe spins about the y axis, while the box, plane and disc list their corners
 * directly. Both routes end in addTriangle, which settles winding and normal from a point known to
 * lie behind the surface, so callers need not care about corner order.
 */
#include "platform/render/Primitives.h"

#include <vector>

namespace qb {
namespace {

// Appends a flat-shaded triangle, turned so that its normal points away from `inside`.
void addTriangle(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, Vec3 inside) {
    Vec3 n = normalized(cross(b - a, c - a));
    // A triangle whose normal comes out zero has no area and no facing, so it adds nothing.
    if (lengthSquared(n) == 0) return;
    Vec3 centroid = (a + b + c) / 3.0f;
    // Swapping two corners reverses the winding, so the UVs must swap with them and the normal
    // must flip; otherwise the lit side and the front side would disagree.
    if (dot(n, centroid - inside) < 0) {
        std::swap(b, c);
        std::swap(ub, uc);
        n = -n;
    }
    mesh.vertices.push_back({a, n, ua});
    mesh.vertices.push_back({b, n, ub});
    mesh.vertices.push_back({c, n, uc});
}

struct ProfilePoint {
    float radius;
    float y;
};

// Surface of revolution about the y axis from a profile running top to bottom; a point of radius
// zero closes the surface with a fan. Every shape made this way is convex, so the origin is inside.
MeshData lathe(const std::vector<ProfilePoint>& profile, int segments) {
    MeshData mesh;
    auto at = [&](int ring, int seg) {
        // The modulo brings the last column back to angle 0 exactly, so the seam closes without a
        // rounding gap. The uv lambda leaves seg unwrapped so that u ends at 1 there instead of
        // jumping back to 0.
        float phi = 2.0f * kPi * static_cast<float>(seg % segments) / static_cast<float>(segments);
        const ProfilePoint& p = profile[static_cast<std::size_t>(ring)];
        return Vec3{p.radius * std::cos(phi), p.y, p.radius * std::sin(phi)};
    };
    auto uv = [&](int ring, int seg) {
        return Vec2{static_cast<float>(seg) / static_cast<float>(segments),
                    static_cast<float>(ring) / static_cast<float>(profile.size() - 1)};
    };
    const Vec3 inside{0, 0, 0};
    // Each pair of neighbouring profile points makes a band of quads a, b, c, d, with a and b on
    // the upper ring. Casting the size to int keeps an empty profile from looping.
    for (int ring = 0; ring + 1 < static_cast<int>(profile.size()); ++ring) {
        for (int seg = 0; seg < segments; ++seg) {
            Vec3 a = at(ring, seg), b = at(ring, seg + 1), c = at(ring + 1, seg + 1), d = at(ring + 1, seg);
            Vec2 ua = uv(ring, seg), ub = uv(ring, seg + 1), uc = uv(ring + 1, seg + 1), ud = uv(ring + 1, seg);
            // On a ring of radius zero two corners of the quad coincide, so only the other
            // triangle is made. The default sphere has 8 bands, 6 of two triangles and 2 of one,
            // giving 14 * 12 = 168 triangles.
            if (profile[static_cast<std::size_t>(ring)].radius > 0) addTriangle(mesh, a, b, c, ua, ub, uc, inside);
            if (profile[static_cast<std::size_t>(ring + 1)].radius > 0) addTriangle(mesh, a, c, d, ua, uc, ud, inside);
        }
    }
    return mesh;
}

}  // namespace

MeshData Primitives::build(MeshKind kind) {
    switch (kind) {
        case MeshKind::box:
            return box();
        case MeshKind::sphere:
            return sphere();
        case MeshKind::capsule:
            return capsule();
        case MeshKind::cylinder:
            return cylinder();
        case MeshKind::cone:
            return cone();
        case MeshKind::plane:
            return plane();
        case MeshKind::disc:
            return disc();
    }
    // Reached only by a value outside the enum, which gets an empty mesh.
    return {};
}

MeshData Primitives::box() {
    MeshData mesh;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        // Taking the next two axes in cyclic order makes u x v equal n. That is outward on the +1
        // side; on the -1 side it points into the box and addTriangle turns the face.
        Vec3 n = axes[axis], u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
        for (float side : {-1.0f, 1.0f}) {
            Vec3 c = n * (0.5f * side);
            Vec3 p00 = c - u * 0.5f - v * 0.5f, p10 = c + u * 0.5f - v * 0.5f;
            Vec3 p11 = c + u * 0.5f + v * 0.5f, p01 = c - u * 0.5f + v * 0.5f;
            addTriangle(mesh, p00, p10, p11, {0, 0}, {1, 0}, {1, 1}, {});
            addTriangle(mesh, p00, p11, p01, {0, 0}, {1, 1}, {0, 1}, {});
        }
    }
    return mesh;
}

MeshData Primitives::sphere(int segments, int rings) {
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The poles are set to exactly zero because a float sine at pi need not be, and lathe
        // compares the radius with zero to choose a fan.
        profile.push_back({i == 0 || i == rings ? 0.0f : 0.5f * std::sin(theta), 0.5f * std::cos(theta)});
    }
    return lathe(profile, segments);
}

MeshData Primitives::capsule(int segments, int capRings) {
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= capRings; ++i) {
        float theta = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(capRings);
        profile.push_back({i == 0 ? 0.0f : 0.5f * std::sin(theta), 0.5f + 0.5f * std::cos(theta)});
    }
    // Both half spheres include their widest ring, at y = 0.5 and y = -0.5, and the band between
    // those two rings forms the straight side. The default 4 cap rings give 10 profile points, so
    // 9 bands.
    for (int i = 0; i <= capRings; ++i) {
        float theta = 0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(capRings);
        profile.push_back({i == capRings ? 0.0f : 0.5f * std::sin(theta), -0.5f + 0.5f * std::cos(theta)});
    }
    return lathe(profile, segments);
}

// The points of radius zero at either end close the top and bottom with flat caps.
MeshData Primitives::cylinder(int segments) { return lathe({{0, 1}, {0.5f, 1}, {0.5f, -1}, {0, -1}}, segments); }

// Tip, rim, then base centre: both bands are fans, so 12 segments give 24 triangles.
MeshData Primitives::cone(int segments) { return lathe({{0, 0.5f}, {0.5f, -0.5f}, {0, -0.5f}}, segments); }

MeshData Primitives::plane() {
    MeshData mesh;
    // The plane passes through the origin, which therefore cannot tell its two sides apart; a
    // point underneath makes it face up. As listed, the corners give normal (0, -1, 0), so
    // addTriangle turns both triangles.
    Vec3 below{0, -1, 0};
    addTriangle(mesh, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {0, 0}, {1, 0}, {1, 1}, below);
    addTriangle(mesh, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 0}, {1, 1}, {0, 1}, below);
    return mesh;
}

// A fan from the centre, every triangle facing up: 64 of them where the 12-sided cylinder that
// the ground used before had 48.
MeshData Primitives::disc(int segments) {
    MeshData mesh;
    const Vec3 below{0, -1, 0};
    auto rim = [&](int seg) {
        float phi = 2.0f * kPi * static_cast<float>(seg % segments) / static_cast<float>(segments);
        return Vec3{0.5f * std::cos(phi), 0, 0.5f * std::sin(phi)};
    };
    // Projects the texture straight down instead of wrapping it round: the centre is (0.5, 0.5)
    // and the rim point at x = 0.5 gets (1, 0.5).
    auto uv = [](Vec3 p) { return Vec2{p.x + 0.5f, p.z + 0.5f}; };
    for (int seg = 0; seg < segments; ++seg) {
        Vec3 a = rim(seg), b = rim(seg + 1);
        addTriangle(mesh, {0, 0, 0}, a, b, {0.5f, 0.5f}, uv(a), uv(b), below);
    }
    return mesh;
}

}  // namespace qb
