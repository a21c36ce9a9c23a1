/*
 * Checks the built-in meshes as plain triangle lists, three vertices per triangle with nothing
 * shared, and then the library that hands them out by name and id. Geometry is verified from the
 * vertices alone: winding, normals, closedness and extent. The library test relies on the
 * primitives taking the first ids, so that an added mesh gets the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/MeshLibrary.h"
#include "platform/render/Primitives.h"

namespace qb {
namespace {

using Key = std::tuple<long, long, long>;
// Positions are rounded to steps of 1/10000, so that corners computed separately by neighbouring
// triangles compare equal despite float noise. Without this, closed meshes would seem to have open
// edges.
Key key(Vec3 p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

TEST(Primitives, AreClosedOutwardFacingAndUnitSized) {
    struct Case {
        MeshKind kind;
        Vec3 halfExtent;
        bool closed;
    };
    const Case cases[] = {
        {MeshKind::box, {0.5f, 0.5f, 0.5f}, true},     {MeshKind::sphere, {0.5f, 0.5f, 0.5f}, true},
        {MeshKind::capsule, {0.5f, 1.0f, 0.5f}, true}, {MeshKind::cylinder, {0.5f, 1.0f, 0.5f}, true},
        {MeshKind::cone, {0.5f, 0.5f, 0.5f}, true},    {MeshKind::plane, {0.5f, 0.0f, 0.5f}, false},
        {MeshKind::disc, {0.5f, 0.0f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        MeshData mesh = Primitives::build(c.kind);
        ASSERT_GT(mesh.triangleCount(), 0u);
        ASSERT_EQ(mesh.vertices.size() % 3, 0u);
        Vec3 hi{-1e9f, -1e9f, -1e9f};
        // Each directed edge of a closed, consistently wound surface meets its reverse exactly once.
        std::map<std::pair<Key, Key>, int> edges;
        for (std::size_t t = 0; t < mesh.vertices.size(); t += 3) {
            const MeshVertex* v = &mesh.vertices[t];
            // The cross product follows the winding order and its length is twice the triangle's
            // area, so one value serves both the degenerate check and the comparison with the
            // stored normals.
            Vec3 faceNormal = cross(v[1].position - v[0].position, v[2].position - v[0].position);
            ASSERT_GT(length(faceNormal), 1e-6f) << "degenerate triangle " << t / 3;
            Vec3 centroid = (v[0].position + v[1].position + v[2].position) / 3.0f;
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(length(v[i].normal), 1.0f, 1e-4f);
                EXPECT_GT(dot(v[i].normal, normalized(faceNormal)), 0.999f) << "normal disagrees with winding";
                if (c.closed) {
                    // This works because the closed shapes are convex and centred on the origin:
                    // an outward normal then points the same way as the triangle's centroid.
                    EXPECT_GT(dot(v[i].normal, centroid), 0) << "faces inwards";
                }
                // Direction matters: a triangle stores A to B, and its neighbour across that edge
                // must store B to A. A flipped triangle would store A to B again and raise the
                // count to 2.
                ++edges[{key(v[i].position), key(v[(i + 1) % 3].position)}];
                hi = {std::max(hi.x, v[i].position.x), std::max(hi.y, v[i].position.y),
                      std::max(hi.z, v[i].position.z)};
            }
        }
        EXPECT_NEAR(hi.x, c.halfExtent.x, 1e-4f);
        EXPECT_NEAR(hi.y, c.halfExtent.y, 1e-4f);
        EXPECT_NEAR(hi.z, c.halfExtent.z, 0.02f);  // the ring's largest z is near, not at, the radius
        if (c.kind == MeshKind::plane || c.kind == MeshKind::disc) {
            for (const MeshVertex& v : mesh.vertices) EXPECT_EQ(v.normal, (Vec3{0, 1, 0}));
        }
        // The plane and the disc have a rim whose edges have no partner, so the pairing check
        // would fail for them.
        if (!c.closed) continue;
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1);
            auto reverse = edges.find({edge.second, edge.first});
            ASSERT_NE(reverse, edges.end()) << "open edge";
            EXPECT_EQ(reverse->second, 1);
        }
    }
}

// The ground's round marks are discs up to 27 units across, seen from a few units away: the
// fan's straight edges stay within two thousandths of its radius of the circle (the 12-sided
// cylinders they were drawn with before fell 3.4 % short between corners, a facet a player saw).
TEST(Primitives, TheDiscIsRoundToTwoThousandthsOfItsRadius) {
    MeshData disc = Primitives::disc();
    float nearest = 1;
    // The first vertex of a triangle is the fan's centre, so the other two are on the rim. The
    // midpoint of their chord is where the outline comes closest to the centre.
    for (std::size_t t = 0; t < disc.vertices.size(); t += 3) {
        const Vec3 a = disc.vertices[t + 1].position, b = disc.vertices[t + 2].position;
        EXPECT_NEAR(length(a), 0.5f, 1e-5f);
        nearest = std::min(nearest, length((a + b) * 0.5f));
    }
    // With n equal segments the midpoint lies at 0.5 * cos(pi / n), so this bound needs at least
    // 50 of them.
    EXPECT_GT(nearest, 0.5f * (1 - 2e-3f));
}

TEST(MeshLibrary, StartsWithThePrimitivesAndKeepsNamesUnique) {
    MeshLibrary lib;
    EXPECT_EQ(lib.find("capsule"), meshIdOf(MeshKind::capsule));
    EXPECT_EQ(lib.mesh(meshIdOf(MeshKind::box)).triangleCount(), 12u);
    MeshId rock = lib.add("rock", Primitives::box());
    EXPECT_EQ(rock, static_cast<MeshId>(kMeshKindCount));
    // Adding a taken name returns the existing id and drops the new mesh; the 12 triangles checked
    // next are still those of the box.
    EXPECT_EQ(lib.add("rock", Primitives::sphere()), rock);
    EXPECT_EQ(lib.mesh(rock).triangleCount(), 12u);
    EXPECT_EQ(lib.find("missing"), kNoMesh);
}

}  // namespace
}  // namespace qb
