/*
 * Exercises the world through its public calls: object lifecycle, spawning from templates,
 * deferred and timed destruction, parenting, root order, systems and calling methods by name. Most
 * lifecycle checks work through a journal: Probe components write each hook into the fixture's
 * `events`, and a test compares that list after it has changed the world or run a frame. Component
 * types have to be registered before they are added, which SetUp does. Destruction shows its
 * effect only once a frame ends, so tests run `frame()` or `endFrame()` before they expect an
 * object to be gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

// Null outside a running test. The fixture's `events` is destroyed before its `world`, so TearDown
// detaches it and later notes are dropped.
std::vector<std::string>* journal = nullptr;
void note(const std::string& what) {
    if (journal) journal->push_back(what);
}

// Records every hook it receives, prefixed by its object's name.
class Probe : public Component {
    QB_COMPONENT(Probe)
public:
    int ticks = 0;
    // One reference to a component and one to an object, so that the spawn test can follow both
    // kinds into a copy.
    Ref<Probe> buddy;
    ObjectRef marker;

    // Registers the members under text names. The name given here, not the C++ identifier, is what
    // `findMethod("Twice", 1)` matches.
    static void describe(TypeBuilder<Probe>& t) {
        t.field("ticks", &Probe::ticks);
        t.field("buddy", &Probe::buddy);
        t.field("marker", &Probe::marker);
        t.method("Ping", &Probe::Ping);
        t.method("Pong", &Probe::Pong);
        t.method("Twice", &Probe::Twice);
    }
    void onCreate() override { note(name() + ":create"); }
    void onEnable() override { note(name() + ":enable"); }
    void onStart() override { note(name() + ":start"); }
    void onUpdate() override {
        ++ticks;
        note(name() + ":update");
    }
    void onDisable() override { note(name() + ":disable"); }
    void onDestroy() override { note(name() + ":destroy"); }
    void Ping() { note(name() + ":Ping"); }
    void Pong() { note(name() + ":Pong"); }
    int Twice(int v) { return 2 * v; }

private:
    std::string name() const { return gameObject().name(); }
};

// On creation spawns `nested` once (at the world origin), as a creation hook inside a spawn would.
GameObject* nested = nullptr;
class NestedSpawner : public Component {
    QB_COMPONENT(NestedSpawner)
public:
    static void describe(TypeBuilder<NestedSpawner>&) {}
    void onCreate() override {
        // `nested` is emptied before the spawn starts, so a creation hook running inside that
        // spawn finds null and cannot spawn the same template again without end.
        if (GameObject* t = std::exchange(nested, nullptr)) world().spawn(*t, Vec3{}, Quat::identity());
    }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        types.add<Probe>();
        types.add<NestedSpawner>();
        journal = &events;
    }
    void TearDown() override { journal = nullptr; }
    // The object is already live when the component is added, so under an active parent create and
    // enable are noted before this returns. Under an inactive one nothing is noted yet.
    Probe& probe(const std::string& name, GameObject* parent = nullptr) {
        return world.createObject(name, parent).addComponent<Probe>();
    }
    void frame() { world.frame(1.0f / 60.0f); }

    TypeRegistry types;
    Log log;
    World world{types, log};
    std::vector<std::string> events;
};

TEST_F(WorldTest, LifecycleRunsCreateEnableThenStartBeforeTheFirstUpdate) {
    probe("a");
    EXPECT_EQ(events, (std::vector<std::string>{"a:create", "a:enable"}));
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"a:create", "a:enable", "a:start", "a:update"}));
}

TEST_F(WorldTest, SpawnedCopyStartsAtTheNextFrameNotInsideTheSpawnCall) {
    GameObject& templ = world.createTemplateRoot("T", "t.json");
    templ.addComponent<Probe>();
    frame();
    events.clear();
    GameObject& copy = world.spawn(templ, Vec3{1, 2, 3}, Quat::identity());
    EXPECT_EQ(events, (std::vector<std::string>{"T:create", "T:enable"}));
    EXPECT_EQ(copy.position(), (Vec3{1, 2, 3}));
    frame();
    EXPECT_EQ(events.back(), "T:update");
    // Entries 0 and 1 are the create and enable noted inside the spawn call, so index 2 is the
    // first thing the new frame did.
    EXPECT_EQ(events[2], "T:start");
}

// The spawner sits on the outer root, so its creation hook runs before A, B and C are created. The
// whole inner tree therefore comes first in the journal, and the outer spawn must then resume with
// its own children and placement intact. Within the inner tree the root precedes its child
// although the child got its Probe first: the order follows the tree.
TEST_F(WorldTest, SpawnFromACreationHookInsideASpawnBringsBothTreesToLife) {
    GameObject& inner = world.createTemplateRoot("Inner", "inner.json");
    world.createObject("InnerChild", &inner).addComponent<Probe>();
    inner.addComponent<Probe>();
    GameObject& outer = world.createTemplateRoot("Outer", "outer.json");
    outer.addComponent<NestedSpawner>();
    for (const char* name : {"A", "B", "C"}) world.createObject(name, &outer).addComponent<Probe>();
    nested = &inner;
    GameObject& copy = world.spawn(outer, Vec3{5, 0, 0}, Quat::identity());
    EXPECT_EQ(events,
              (std::vector<std::string>{"Inner:create", "Inner:enable", "InnerChild:create", "InnerChild:enable",
                                        "A:create", "A:enable", "B:create", "B:enable", "C:create", "C:enable"}));
    EXPECT_EQ(copy.children().size(), 3u);
    EXPECT_EQ(copy.position(), (Vec3{5, 0, 0}));
    // Later spawns reuse the buffers the nested one left behind.
    world.spawn(inner, Vec3{}, Quat::identity());
    frame();
    int updates = 0;
    for (const std::string& e : events) updates += e.ends_with(":update");
    // Two nested copies of Inner with two probes each make 4, and A, B and C add 3. Templates are
    // not stepped, or the count would be higher.
    EXPECT_EQ(updates, 7);
}

TEST_F(WorldTest, InactiveObjectIsCreatedOnFirstActivationAndRunsNoSteps) {
    GameObject& parent = world.createObject("p");
    // Switched off before the child exists, so the child has never been active in its hierarchy
    // and its creation hook is still owed when the parent is switched on.
    parent.setActive(false);
    Probe& child = probe("c", &parent);
    frame();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(child.ticks, 0);
    parent.setActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c:create", "c:enable"}));
    frame();
    EXPECT_EQ(child.ticks, 1);
    parent.setActive(false);
    EXPECT_EQ(events.back(), "c:disable");
}

TEST_F(WorldTest, DestructionIsDeferredToTheEndOfTheFrameAndHandlesThenReadAbsent) {
    GameObject& parent = world.createObject("p");
    Probe& child = probe("c", &parent);
    Ref<Probe> handle = &child;
    frame();
    world.destroy(parent);
    // Still there for the rest of the frame, children counted later see it.
    EXPECT_EQ(parent.childCount(), 1u);
    EXPECT_TRUE(handle);
    world.endFrame();
    EXPECT_FALSE(handle);
    // `wasSet` separates a reference whose target is gone from one that never had a target; both
    // read false.
    EXPECT_TRUE(handle.wasSet());
    EXPECT_EQ(world.findPath("/p"), nullptr);
    EXPECT_EQ(events.back(), "c:destroy");
    // A new object in the reused slot does not revive the old handle.
    probe("fresh");
    EXPECT_FALSE(handle);
}

TEST_F(WorldTest, TimedDestroyCountsScaledTime) {
    GameObject& o = world.createObject("o");
    ObjectRef ref = &o;
    world.destroy(o, 1.0f);
    world.time().timeScale = 0;
    // 120 frames are 2 seconds of real time but no scaled time, so the 1 second delay has not
    // begun to run down.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_TRUE(ref);
    world.time().timeScale = 1;
    // 59 frames make about 0.98 scaled seconds, just short of the delay.
    for (int i = 0; i < 59; ++i) frame();
    EXPECT_TRUE(ref);
    // The 60th frame brings the sum to about 1 second, where rounding may leave it slightly below;
    // one more frame carries it clearly past.
    frame();
    frame();
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, SpawnAsChildKeepsTheTemplatesLocalPlacementAndRemapsInnerReferences) {
    GameObject& templ = world.createTemplateRoot("Unit", "unit.json");
    templ.setLocalPosition({0, 1, 0});
    templ.setLocalRotation(Quat::euler({0, 90, 0}));
    GameObject& muzzle = world.createObject("Muzzle", &templ);
    Probe& rootProbe = templ.addComponent<Probe>();
    Probe& muzzleProbe = muzzle.addComponent<Probe>();
    // These two point inside the template and must lead to the copy's own Muzzle. The reference to
    // `outside` set below leaves the tree, so a copy has to keep it unchanged.
    rootProbe.buddy = &muzzleProbe;
    rootProbe.marker = &muzzle;
    GameObject& outside = world.createObject("Outside");
    muzzleProbe.marker = &outside;

    GameObject& point = world.createObject("Point");
    point.setLocalPosition({10, 0, 0});
    // Spawning under a parent takes the template's placement as local to that parent: (0, 1, 0)
    // under a point at x = 10 ends up at world x = 10.
    GameObject& copy = world.spawn(templ, point);

    EXPECT_EQ(copy.parent(), &point);
    EXPECT_EQ(copy.localPosition(), (Vec3{0, 1, 0}));
    EXPECT_NEAR(copy.position().x, 10, 1e-5);
    Probe* copied = copy.getComponent<Probe>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->marker.get(), copy.findChild("Muzzle"));
    EXPECT_EQ(copied->buddy.get(), copy.findChild("Muzzle")->getComponent<Probe>());
    EXPECT_EQ(copied->buddy->marker.get(), &outside);
    EXPECT_EQ(world.pathOf(*copy.findChild("Muzzle")), "/Point/Unit/Muzzle");
}

TEST_F(WorldTest, SetParentKeepsWorldPlacement) {
    GameObject& a = world.createObject("a");
    a.setLocalPosition({5, 0, 0});
    a.setLocalRotation(Quat::euler({0, 90, 0}));
    GameObject& b = world.createObject("b");
    b.setLocalPosition({1, 2, 3});
    // The new parent is both moved and turned, so the local placement has to be recomputed: the
    // offset (-4, 2, 3) from a, turned back by a's rotation. Rounding in that is why the checks
    // allow a tolerance.
    b.setParent(&a);
    EXPECT_NEAR(b.position().x, 1, 1e-5);
    EXPECT_NEAR(b.position().y, 2, 1e-5);
    EXPECT_NEAR(b.position().z, 3, 1e-5);
}

// Roots are drawn in list order: a root that leaves (parented, destroyed) takes nothing else with
// it, one that comes back goes last, and the list never shows an empty place.
TEST_F(WorldTest, RootsKeepTheirOrderWhileOthersLeaveAndReturn) {
    auto names = [&] {
        std::string out;
        for (const GameObject* r : world.roots()) out += r->name();
        return out;
    };
    std::vector<GameObject*> o;
    for (const char* n : {"a", "b", "c", "d", "e", "f"}) o.push_back(&world.createObject(n));
    EXPECT_EQ(names(), "abcdef");
    // b and d leave from between other roots, and the rest close up without changing places. When
    // b comes back below it goes behind f, not to its old place.
    o[1]->setParent(o[0]);
    o[3]->setParent(o[0]);
    EXPECT_EQ(names(), "acef");
    o[1]->setParent(nullptr);
    EXPECT_EQ(names(), "acefb");
    // c stays a root until the frame ends, while e leaves at once and g is appended behind b.
    // After the frame a, f, b and g remain.
    world.destroy(*o[2]);
    o[4]->setParent(o[5]);
    world.createObject("g");
    frame();
    EXPECT_EQ(names(), "afbg");
    o[3]->setParent(nullptr);
    EXPECT_EQ(world.findPath("/d"), o[3]);
    EXPECT_EQ(names(), "afbgd");
    // e is still alive but sits under f, so a path with e at the root finds nothing.
    EXPECT_EQ(world.findPath("/e"), nullptr);
}

// Two facilities of the world, told apart by the type they were added as.
struct Stepper : WorldSystem {
    int steps = 0;
    void fixedStep(World&, float) override { ++steps; }
};
struct Painter : WorldSystem {};

TEST_F(WorldTest, ASystemIsFoundByTheTypeItWasAddedAs) {
    EXPECT_EQ(world.system<Stepper>(), nullptr);
    // Painter is added first, so a lookup that merely returned the first system would fail the
    // Stepper check.
    Painter& painter = world.addSystem(std::make_unique<Painter>());
    Stepper& stepper = world.addSystem(std::make_unique<Stepper>());
    EXPECT_EQ(world.system<Stepper>(), &stepper);
    EXPECT_EQ(world.system<Painter>(), &painter);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_GT(stepper.steps, 0) << "an added system runs its steps";
}

// The fixture builds its world from a type registry and a log alone, so there is no host behind
// these two calls and they throw.
TEST_F(WorldTest, WithoutAHostTheMachineServicesAreRefusedNotMadeUp) {
    EXPECT_THROW(world.platform(), std::logic_error);
    EXPECT_THROW(world.store(), std::logic_error);
}

TEST_F(WorldTest, MethodsAreCalledByNameWithTextArguments) {
    Probe& p = probe("a");
    // Looked up by name and number of arguments.
    const MethodInfo* m = p.typeInfo().findMethod("Twice", 1);
    ASSERT_NE(m, nullptr);
    // Turns names in argument text into objects. "21" is read as a plain int, so answers of null
    // are enough here.
    class NullResolver : public Resolver {
        GameObject* resolveObject(std::string_view) override { return nullptr; }
        GameObject* resolveTemplate(std::string_view) override { return nullptr; }
        std::string pathOf(const GameObject*) const override { return {}; }
    } resolver;
    std::vector<std::string> args{"21"};
    // The text "21" becomes the int 21, and the result 42 comes back as text too.
    EXPECT_EQ(m->call(p, args, resolver), "42");
}

}  // namespace
}  // namespace qb
