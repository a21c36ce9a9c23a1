#pragma once
// A volume placed in world space, its bounds, and the exact overlap test between two of them.
#include "platform/math/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace qb {

// Axis-aligned bounds; touching bounds count as overlapping.
struct Aabb {
    Vec3 min{};
    Vec3 max{};
    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
};

// Result of an overlap test: `normal` points from the first shape toward the second, and moving
// the second by normal * depth separates them to touching.
struct Contact {
    bool hit = false;
    Vec3 normal{0, 1, 0};
    float depth = 0;
};

// What placing a volume takes from its rotation and scale: the same for every position.
struct ShapeFrame {
    ShapeKind kind = ShapeKind::sphere;
    Vec3 offset{};  // the centre's offset from the position
    Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 half{};
    float radius = 0;
    float halfSegment = 0;  // capsule
};

// A sphere, oriented box or capsule in world coordinates, ready for overlap tests.
struct WorldShape {
    ShapeKind kind = ShapeKind::sphere;
    Vec3 center{};                                     // sphere and box centre, capsule midpoint
    Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box axes, unit length
    Vec3 half{};                                       // box half extents
    float radius = 0;                                  // sphere and capsule
    Vec3 p0{}, p1{};                                   // capsule segment ends (equal for a sphere-like capsule)

    // Places `desc` at a world pose. Scale multiplies sizes; radii use its largest magnitude.
    static WorldShape place(const VolumeDesc& desc, Vec3 position, Quat rotation, Vec3 scale);
    // The same in two halves: a frame kept while the rotation and scale stay gives, at each
    // position, exactly the shape place() does.
    static ShapeFrame frame(const VolumeDesc& desc, Quat rotation, Vec3 scale);
    static WorldShape place(const ShapeFrame& frame, Vec3 position);
    void translate(Vec3 delta);
    Aabb bounds() const;
};

// Exact overlap with penetration normal and depth; touching (distance == sum of radii) is a hit.
Contact testOverlap(const WorldShape& a, const WorldShape& b);

}  // namespace qb
