#pragma once
// Triangle-list mesh data on the CPU: what a renderer uploads once and draws instanced.
#include <cstddef>
#include <vector>

#include "platform/math/Math.h"

namespace qb {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Non-indexed triangles, counter-clockwise when seen from the front. Flat normals per face give
// the low-poly look.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::size_t triangleCount() const { return vertices.size() / 3; }
};

}  // namespace qb
