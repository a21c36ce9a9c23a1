/*
 * Checks how a frame's submissions are grouped and counted before drawing. Meshes gather into
 * instanced batches, while UI elements are sorted by order and split into runs that share a
 * texture. The draw call count is derived from both, plus one call for shadows when there are
 * some. The expected counts are therefore worked out by hand from what each case submits.
 */
#include <gtest/gtest.h>

#include "platform/render/DrawList.h"

namespace qb {
namespace {

Mat4 at(float x) { return Mat4::trs({x, 0, 0}, Quat::identity(), {1, 1, 1}); }

// The batch key is mesh plus unlit flag, and colour stays with the instance. The five meshes thus
// give lit capsules, lit spheres and one unlit capsule, in the order in which each key first
// appeared.
TEST(DrawList, GroupsInstancesByMeshAndShadingWithColourPerInstance) {
    DrawList list;
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    list.addMesh(MeshKind::capsule, {red}, at(0));
    list.addMesh(MeshKind::sphere, {red}, at(1));
    list.addMesh(MeshKind::capsule, {blue}, at(2));
    list.addMesh(MeshKind::capsule, {red, true}, at(3));
    list.addMesh(MeshKind::sphere, {blue}, at(4));

    ASSERT_EQ(list.batches().size(), 3u);
    const MeshBatch& capsules = list.batches()[0];
    EXPECT_EQ(capsules.mesh, meshIdOf(MeshKind::capsule));
    EXPECT_FALSE(capsules.unlit);
    ASSERT_EQ(capsules.instances.size(), 2u);
    EXPECT_EQ(capsules.instances[0].color, red);
    EXPECT_EQ(capsules.instances[1].color, blue);
    // Element 12 of the column-major matrix is the x translation, so this shows that the second
    // lit capsule is the one placed at x = 2.
    EXPECT_EQ(capsules.instances[1].world.m[12], 2.0f);
    EXPECT_EQ(list.batches()[1].instances.size(), 2u);
    EXPECT_TRUE(list.batches()[2].unlit);
    EXPECT_EQ(list.instanceCount(), 5u);
    EXPECT_EQ(list.drawCallCount(), 3);
}

TEST(DrawList, CountsOneCallForWorldSpritesAndOnePerUiTextureRun) {
    struct Case {
        const char* name;
        bool shadow;
        std::vector<std::pair<int, TextureId>> ui;  // (order, texture); order 99 marks text
        int expected;
    };
    // Every case includes one box, which accounts for the first call. Textures 0, 5, 0 in order
    // make three runs, hence 4 in total; when texture 5 has the highest order, the two quads with
    // texture 0 become neighbours and only two runs remain, hence 3.
    const Case cases[] = {
        {"nothing", false, {}, 1},
        {"shadows add one", true, {}, 2},
        {"atlas quads and text share one", false, {{0, 0}, {99, 0}, {1, 0}}, 2},
        {"a texture of its own splits the run", false, {{0, 0}, {1, 5}, {2, 0}}, 4},
        {"order regroups by texture", false, {{0, 0}, {5, 5}, {1, 0}}, 3},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.addMesh(MeshKind::box, {}, Mat4{});
        if (c.shadow) list.addShadow({});
        for (auto [order, texture] : c.ui) {
            // The marker never reaches the draw list: it only selects a text element, which must
            // join the run of texture 0.
            if (order == 99) {
                list.addUi(UiText{"hi", {}, 20, {}, HAlign::center, VAlign::middle, 0, {}});
                continue;
            }
            UiQuad q;
            q.order = order;
            q.texture = texture;
            list.addUi(q);
        }
        EXPECT_EQ(list.drawCallCount(), c.expected) << c.name;
    }
}

TEST(DrawList, UiDrawsByOrderThenSubmissionAndClearKeepsTheCamera) {
    DrawList list;
    for (int order : {2, 0, 2, 1}) {
        UiQuad q;
        q.order = order;
        list.addUi(q);
    }
    // The values are submission indices. Orders 2, 0, 2, 1 sort to index 1, then 3, then 0 and 2,
    // where the tie keeps submission order.
    EXPECT_EQ(list.uiDrawOrder(), (std::vector<std::size_t>{1, 3, 0, 2}));

    RenderView cam;
    cam.position = {1, 2, 3};
    list.setCamera(cam);
    list.addMesh(MeshKind::box, {}, Mat4{});
    list.clear();
    EXPECT_TRUE(list.batches().empty());
    EXPECT_TRUE(list.ui().empty());
    EXPECT_EQ(list.camera().position, (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace qb
