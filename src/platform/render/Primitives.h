#pragma once
// Built-in low-poly meshes, centred on the origin with flat normals.
#include <cstdint>

#include "platform/render/MeshData.h"

namespace qb {

// The built-in shapes. Their values double as the first mesh ids of a MeshLibrary.
enum class MeshKind : std::uint8_t { box, sphere, capsule, cylinder, cone, plane, disc };
inline constexpr int kMeshKindCount = 7;

// Sizes: box 1 x 1 x 1; sphere diameter 1; capsule and cylinder diameter 1, height 2 (along y);
// cone diameter 1, height 1, tip up; plane 1 x 1 in x-z facing +y (one-sided); disc diameter 1 in
// x-z facing +y (one-sided), finely divided so that a round mark on the ground reads round.
class Primitives {
public:
    static MeshData build(MeshKind kind);
    static MeshData box();
    static MeshData sphere(int segments = 12, int rings = 8);
    static MeshData capsule(int segments = 12, int capRings = 4);
    static MeshData cylinder(int segments = 12);
    static MeshData cone(int segments = 12);
    static MeshData plane();
    static MeshData disc(int segments = 64);
};

}  // namespace qb
