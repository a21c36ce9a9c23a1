// Handles that read as absent once their target's object is destroyed, and never come back when
// the slot is reused.
#include <gtest/gtest.h>

#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

class Part : public Component {
    QB_COMPONENT(Part)
public:
    static void describe(TypeBuilder<Part>&) {}
};

class SpecialPart : public Part {
    QB_COMPONENT(SpecialPart)
public:
    // Part's description is taken over here, and SetUp registers Part ahead of this type.
    static void describe(TypeBuilder<SpecialPart>& t) { t.inherit<Part>(); }
};

class RefTest : public ::testing::Test {
protected:
    void SetUp() override {
        types.add<Part>();
        types.add<SpecialPart>();
    }
    // Declared before the world because it is built from both. Members are destroyed in reverse,
    // so the world goes first.
    TypeRegistry types;
    Log log;
    World world{types, log};
};

// wasSet() tells a ref that never had a target from one whose target is gone; both read as absent.
TEST_F(RefTest, AnEmptyRefIsAbsentAndWasNeverSet) {
    Ref<Part> none;
    ObjectRef null = nullptr;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_FALSE(none.wasSet());
    EXPECT_FALSE(null.wasSet());
    EXPECT_TRUE(none == Ref<Part>(nullptr));
}

TEST_F(RefTest, ComponentAndObjectRefsReadAbsentAfterTheFrameOfDestruction) {
    GameObject& o = world.createObject("o");
    Part& part = o.addComponent<Part>();
    Ref<Part> toPart = part;
    ObjectRef toObject = o;
    world.destroy(o);
    // The ref still yields the same component here, so code running later in the frame can go on
    // using it.
    EXPECT_EQ(toPart.get(), &part);  // destruction waits for the end of the frame
    world.endFrame();
    EXPECT_FALSE(toPart);
    EXPECT_FALSE(toObject);
    // Calling the operator by name shows the null pointer itself without going through it to a
    // member.
    EXPECT_EQ(toPart.operator->(), nullptr);
    EXPECT_TRUE(toPart.wasSet());
}

TEST_F(RefTest, AReusedSlotDoesNotReviveAnOldRef) {
    GameObject& first = world.createObject("first");
    ObjectRef old = first;
    // The handle is copied while the object lives, so the later checks do not depend on what the
    // ref reports after destruction.
    ObjectHandle oldHandle = old.handle();
    world.destroy(first);
    world.endFrame();
    // Objects created until the slot comes round again: every later handle differs from the old one.
    for (int i = 0; i < 8; ++i) {
        // None of the eight is destroyed, so they all hold slots at once and the freed one has
        // every chance to be taken.
        ObjectRef fresh = world.createObject("fresh" + std::to_string(i));
        EXPECT_FALSE(fresh.handle() == oldHandle);
        EXPECT_TRUE(fresh);
    }
    EXPECT_FALSE(old);
    EXPECT_FALSE(world.isAlive(oldHandle));
}

TEST_F(RefTest, ARefToADerivedTypeConvertsToItsBaseAndKeepsTrackingTheObject) {
    GameObject& o = world.createObject("o");
    Ref<SpecialPart> special = o.addComponent<SpecialPart>();
    Ref<Part> asPart = special;
    // The conversion may skip a level, from SpecialPart straight to Component. Each converted ref
    // notices the destruction by itself, without going through the ref it was made from.
    Ref<Component> asComponent = special;
    EXPECT_EQ(asPart.get(), special.get());
    EXPECT_EQ(asComponent.get(), special.get());
    world.destroy(o);
    world.endFrame();
    EXPECT_FALSE(asPart);
    EXPECT_FALSE(asComponent);
}

TEST_F(RefTest, RefsOfTwoWorldsSideBySideDoNotMixUp) {
    World other{types, log};
    // Both are the first object of their world, so their handles may carry equal numbers. Neither
    // liveness nor comparison can then rest on the handle alone.
    ObjectRef here = world.createObject("here");
    ObjectRef there = other.createObject("there");
    other.destroy(*there);
    other.endFrame();
    EXPECT_TRUE(here);
    EXPECT_FALSE(there);
    EXPECT_FALSE(here == there);
}

TEST_F(RefTest, RefsCompareByTargetAndHandle) {
    GameObject& a = world.createObject("a");
    GameObject& b = world.createObject("b");
    EXPECT_TRUE(ObjectRef(a) == ObjectRef(a));
    EXPECT_FALSE(ObjectRef(a) == ObjectRef(b));
    ObjectRef r = a;
    // Pointing a ref at another object replaces target and handle together. Resetting it to null
    // also clears wasSet(), unlike losing the target through destruction.
    r.reset(&b);
    EXPECT_TRUE(r == ObjectRef(b));
    r.reset(nullptr);
    EXPECT_FALSE(r.wasSet());
}

}  // namespace
}  // namespace qb
