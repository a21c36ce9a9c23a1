/*
 * Recomputes world position, rotation, scale and matrix from local values by following the parent
 * links, then compares them exactly with what the engine reports. Each edit runs in a new world
 * holding a chain of top, middle and leaf, with a separate root beside it. The world values are
 * read once before the edit, so one that was kept and not renewed shows up as a mismatch. The
 * helpers use nothing but locals and parent links, so they cannot pick up such an outdated value
 * themselves.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

// World values computed from the local values alone, in the order the engine uses.
Quat rotationFromLocals(const GameObject& o) {
    // The recursion ends at the root, whose world rotation is its local one. The parent stays on
    // the left because quaternion products depend on order.
    return o.parent() ? rotationFromLocals(*o.parent()) * o.localRotation() : o.localRotation();
}
Vec3 scaleFromLocals(const GameObject& o) {
    // Scales multiply axis by axis and ignore rotation: middle's 1.5 under a top scaled (2, 3,
    // 0.5) gives (3, 4.5, 0.75).
    return o.parent() ? scaleFromLocals(*o.parent()) * o.localScale() : o.localScale();
}
Vec3 positionFromLocals(const GameObject& o) {
    Vec3 p = o.localPosition();
    // Climbs from the nearest parent to the root, scaling, then turning, then shifting at each
    // step. Leaf's (0.5, 0, -1) under an unturned middle becomes (0.75, 0, -1.5), then (0.75, 1,
    // 3.5) in top's space.
    for (const GameObject* a = o.parent(); a; a = a->parent())
        p = a->localPosition() + a->localRotation() * (a->localScale() * p);
    return p;
}

Mat4 matrixFromLocals(const GameObject& o) {
    Mat4 local = Mat4::trs(o.localPosition(), o.localRotation(), o.localScale());
    return o.parent() ? matrixFromLocals(*o.parent()) * local : local;
}

// There is no tolerance, so the helpers must keep the engine's grouping of operations: regrouped
// float arithmetic can differ in the last bit.
void expectSameBits(Vec3 a, Vec3 b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

// Every edit of an ancestor's placement or of the hierarchy reaches the world values of the
// objects below, even after those values were read (and kept) before the edit.
TEST(GameObjectTest, WorldValuesFollowEveryEditAboveThem) {
    struct Edit {
        const char* name;
        std::function<void(GameObject& top, GameObject& middle, GameObject& leaf, GameObject& other)> apply;
    };
    const Edit edits[] = {
        {"top moves",
         [](GameObject& t, GameObject&, GameObject&, GameObject&) {
             t.setLocalPosition({4, -1, 2});
         }},
        {"top turns",
         [](GameObject& t, GameObject&, GameObject&, GameObject&) {
             t.setLocalRotation(Quat::euler({10, 70, 0}));
         }},
        {"top grows",
         [](GameObject& t, GameObject&, GameObject&, GameObject&) {
             t.setLocalScale({2, 3, 0.5f});
         }},
        {"middle placed in world",
         [](GameObject&, GameObject& m, GameObject&, GameObject&) {
             m.setPosition({-7, 1, 9});
         }},
        {"middle turned in world",
         [](GameObject&, GameObject& m, GameObject&, GameObject&) {
             m.setRotation(Quat::euler({0, -40, 15}));
         }},
        {"middle moved by itself",
         [](GameObject&, GameObject& m, GameObject&, GameObject&) {
             m.translateSelf({0, 0, 2});
         }},
        {"middle keeps locals under another parent",
         [](GameObject&, GameObject& m, GameObject&, GameObject& o) { m.setParent(&o, false); }},
        {"middle keeps its placement under another parent",
         [](GameObject&, GameObject& m, GameObject&, GameObject& o) { m.setParent(&o, true); }},
        {"middle becomes a root",
         [](GameObject&, GameObject& m, GameObject&, GameObject&) { m.setParent(nullptr, false); }},
        {"leaf moves to another parent",
         [](GameObject&, GameObject&, GameObject& l, GameObject& o) { l.setParent(&o, false); }},
    };
    // A new world per edit keeps one edit's result from becoming the next one's starting point.
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        TypeRegistry types;
        Log log;
        World world(types, log);
        GameObject& top = world.createObject("top");
        GameObject& middle = world.createObject("middle", &top);
        GameObject& leaf = world.createObject("leaf", &middle);
        GameObject& other = world.createObject("other");
        top.setLocalPosition({1, 2, 3});
        top.setLocalRotation(Quat::euler({0, 30, 0}));
        middle.setLocalPosition({0, 1, 5});
        middle.setLocalScale({1.5f, 1.5f, 1.5f});
        leaf.setLocalPosition({0.5f, 0, -1});
        leaf.setLocalRotation(Quat::euler({20, 0, 0}));
        other.setLocalPosition({-3, 0, 8});
        other.setLocalRotation(Quat::euler({0, 0, 45}));
        // These reads must come before the edit: without them nothing would have been kept that
        // could go out of date.
        for (GameObject* o : {&top, &middle, &leaf, &other})
            o->position(), o->rotation(), o->lossyScale(), o->worldMatrix();

        edit.apply(top, middle, leaf, other);
        // Objects the edit does not touch are checked too. Expected values come from the locals
        // the edit left behind, so an edit given in world space is judged by whether locals and
        // world values agree.
        for (GameObject* o : {&top, &middle, &leaf, &other}) {
            SCOPED_TRACE(o->name());
            expectSameBits(o->position(), positionFromLocals(*o));
            Quat r = o->rotation(), expected = rotationFromLocals(*o);
            EXPECT_EQ(r.x, expected.x);
            EXPECT_EQ(r.y, expected.y);
            EXPECT_EQ(r.z, expected.z);
            EXPECT_EQ(r.w, expected.w);
            expectSameBits(o->lossyScale(), scaleFromLocals(*o));
            const Mat4 m = o->worldMatrix(), expectedMatrix = matrixFromLocals(*o);
            for (int k = 0; k < 16; ++k) EXPECT_EQ(m.m[k], expectedMatrix.m[k]) << "matrix entry " << k;
        }
    }
}

}  // namespace
}  // namespace qb
