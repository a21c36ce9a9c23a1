// Transitions of the object and component lifecycle that hooks set off themselves: destruction,
// activity changes and new components from inside creation, enabling, start, step and
// destruction hooks, each hook still running once per change and none after destruction.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

// The order must match `kHookNames`, because `Scripted::hook` uses the enumerator's value as the
// index of its name.
enum class Hook { create, enable, start, update, disable, destroy };
constexpr std::array<const char*, 6> kHookNames{"create", "enable", "start", "update", "disable", "destroy"};

// Null means hooks run without being noted, as in the LifecycleStates tests that do not attach a
// list.
std::vector<std::string>* journal = nullptr;

struct Scene;
using Action = std::function<void(Scene&, GameObject& self)>;

// Notes each hook as "object:hook" ("object#n:hook" for its n-th component) and runs the action
// given for one hook, the first time that hook runs.
class Scripted : public Component {
    QB_COMPONENT(Scripted)
public:
    static void describe(TypeBuilder<Scripted>&) {}
    // Must be set before an action can run, since the action receives it by reference. A component
    // without an action may leave it null.
    Scene* scene = nullptr;
    Hook when = Hook::create;
    Action action;

    void onCreate() override { hook(Hook::create); }
    void onEnable() override { hook(Hook::enable); }
    void onStart() override { hook(Hook::start); }
    void onUpdate() override { hook(Hook::update); }
    void onDisable() override { hook(Hook::disable); }
    void onDestroy() override { hook(Hook::destroy); }

private:
    void hook(Hook h);
};

// What an action can reach besides its own object. `a` and `b` are handles rather than pointers,
// so they read false once their object has been destroyed, and `b` is simply unset in cases
// without a second object.
struct Scene {
    World& world;
    ObjectRef a, b;
};

// The first component of an object gets the bare name and later ones their index, so the second on
// a is "a#1". The note is written before the action runs, which puts every hook the action sets
// off behind it in the journal.
void Scripted::hook(Hook h) {
    std::string label = gameObject().name();
    const auto& all = gameObject().components();
    for (size_t i = 1; i < all.size(); ++i)
        if (all[i].get() == this) label += "#" + std::to_string(i);
    if (journal) journal->push_back(label + ":" + kHookNames[static_cast<size_t>(h)]);
    if (h == when && action) {
        // The action is taken out of the member before it runs, because it may bring this same
        // hook about again, for example by switching the object off from its disable hook. The
        // nested call then finds no action and only notes itself. The explicit null is needed, as
        // a moved-from `std::function` is not guaranteed to be empty.
        Action run = std::move(action);
        action = nullptr;
        run(*scene, gameObject());
    }
}

// One row of the table: the script for a, and the complete journal expected from waking to
// destruction. A null action leaves the life undisturbed.
struct TransitionCase {
    const char* name;
    Hook when;  // the hook of a's component that runs the action
    Action action;
    bool withB;  // a second object b, brought to life after a
    std::vector<std::string> expected;
};
// Lets gtest show the case name when a row fails; the struct holds a function it could not print
// usefully.
void PrintTo(const TransitionCase& c, std::ostream* out) { *out << c.name; }

// Both objects are built dormant and woken as a loader does; then three frames, with every
// living object switched on before the third; then every living object is destroyed.
class HookTransitions : public ::testing::TestWithParam<TransitionCase> {
protected:
    void SetUp() override {
        types.add<Scripted>();
        journal = &events;
    }
    // `events` is destroyed before `world`, so the journal must be detached before the members go.
    void TearDown() override { journal = nullptr; }
    GameObject& make(const char* name, const TransitionCase* withAction) {
        // A dormant object runs no hooks when a component is added. That leaves time to set the
        // scene and the action before `onCreate`, which would otherwise have passed before a
        // create action was in place.
        GameObject& o = world.createDormant(name, nullptr);
        Scripted& s = o.addComponent<Scripted>();
        s.scene = &scene;
        if (withAction) {
            s.when = withAction->when;
            s.action = withAction->action;
        }
        return o;
    }
    void frame() { world.frame(1.0f / 60.0f); }

    TypeRegistry types;
    Log log;
    World world{types, log};
    // Holds a reference to `world`, so it is declared after it.
    Scene scene{world, {}, {}};
    std::vector<std::string> events;
};

// The sequence is the same for every row, so a row differs only in what its action changes. The
// comparison covers the whole journal: a hook that is missing, doubled or out of place fails it.
TEST_P(HookTransitions, RunEachHookOnceInOrder) {
    const TransitionCase& c = GetParam();
    // Both handles are filled before anything is woken, because the action may run as early as a's
    // creation and may use b.
    scene.a = &make("a", &c);
    if (c.withB) scene.b = &make("b", nullptr);
    world.awaken(*scene.a);
    if (c.withB) world.awaken(*scene.b);
    frame();
    frame();
    // Gives an object that an action switched off a way back before the third frame. One destroyed
    // earlier reads false and is skipped, and one that is already on gets no further hooks.
    for (ObjectRef* o : {&scene.a, &scene.b})
        if (*o) (*o)->setActive(true);
    frame();
    for (ObjectRef* o : {&scene.a, &scene.b})
        if (*o) world.destroy(**o);
    // Carries out the destruction requested just above; without it the final disable and destroy
    // would be absent from the journal.
    world.endFrame();
    EXPECT_EQ(events, c.expected);
    EXPECT_FALSE(scene.a);
    EXPECT_FALSE(scene.b);
}

using Lines = std::vector<std::string>;
// Three updates, one for each frame of the test, with the start in the first of them.
const Lines kAFullLife{"a:create", "a:enable", "a:start", "a:update", "a:update", "a:update", "a:disable", "a:destroy"};

// To read a row, split it at the frames. In DeactivateDuringCreate the object is off for the first
// two frames, so its enable, start and single update all belong to the third.
// DeactivateDuringEnable has already been enabled once, so it shows a disable and a second enable
// before that start. In AddComponentDuringUpdate the new component misses the first frame and gets
// two updates where a's own gets three; at the end each component is disabled and destroyed before
// the next one is.
INSTANTIATE_TEST_SUITE_P(Cases, HookTransitions,
                         ::testing::Values(
                             TransitionCase{"Undisturbed", Hook::create, nullptr, false, kAFullLife},
                             // Destruction waits for the end of the frame; the component never starts.
                             TransitionCase{"DestroyDuringCreate", Hook::create,
                                            [](Scene& s, GameObject& self) { s.world.destroy(self); }, false,
                                            Lines{"a:create", "a:enable", "a:disable", "a:destroy"}},
                             TransitionCase{
                                 "DeactivateDuringCreate", Hook::create,
                                 [](Scene&, GameObject& self) { self.setActive(false); }, false,
                                 Lines{"a:create", "a:enable", "a:start", "a:update", "a:disable", "a:destroy"}},
                             TransitionCase{"DeactivateDuringEnable", Hook::enable,
                                            [](Scene&, GameObject& self) { self.setActive(false); }, false,
                                            Lines{"a:create", "a:enable", "a:disable", "a:enable", "a:start",
                                                  "a:update", "a:disable", "a:destroy"}},
                             // Started once: switching it on again enables it without a second start.
                             TransitionCase{"DeactivateDuringStart", Hook::start,
                                            [](Scene&, GameObject& self) { self.setActive(false); }, false,
                                            Lines{"a:create", "a:enable", "a:start", "a:disable", "a:enable",
                                                  "a:update", "a:disable", "a:destroy"}},
                             // A destroyed object still takes its steps until the end of the frame.
                             TransitionCase{
                                 "DestroyDuringStart", Hook::start,
                                 [](Scene& s, GameObject& self) { s.world.destroy(self); }, false,
                                 Lines{"a:create", "a:enable", "a:start", "a:update", "a:disable", "a:destroy"}},
                             TransitionCase{
                                 "DestroyTwiceAndTimedDuringUpdate", Hook::update,
                                 [](Scene& s, GameObject& self) {
                                     // The three frames last 0.05 seconds, so the delay of 0.5
                                     // cannot run out here. The end after the first frame comes
                                     // from the immediate requests, and the repeated one adds no
                                     // hooks.
                                     s.world.destroy(self, 0.5f);
                                     s.world.destroy(self);
                                     s.world.destroy(self);
                                 },
                                 false, Lines{"a:create", "a:enable", "a:start", "a:update", "a:disable", "a:destroy"}},
                             TransitionCase{"DestroyAgainFromOwnDestroyHook", Hook::destroy,
                                            [](Scene& s, GameObject& self) { s.world.destroy(self); }, false,
                                            kAFullLife},
                             // No hook runs after destruction, whatever the hooks do to the dying object.
                             TransitionCase{"ReactivateFromOwnDestroyHook", Hook::destroy,
                                            [](Scene&, GameObject& self) {
                                                // Switching off first makes the switch on a real
                                                // change whatever the state was, not a repeat that
                                                // would be ignored.
                                                self.setActive(false);
                                                self.setActive(true);
                                            },
                                            false, kAFullLife},
                             TransitionCase{"ReactivateFromOwnDisableHookWhileDestroyed", Hook::disable,
                                            [](Scene&, GameObject& self) {
                                                // Nothing else in this row switches a off, so its
                                                // disable hook first runs as part of the final
                                                // destruction.
                                                self.setActive(false);
                                                self.setActive(true);
                                            },
                                            false, kAFullLife},
                             TransitionCase{"AddComponentFromOwnDestroyHook", Hook::destroy,
                                            [](Scene&, GameObject& self) { self.addComponent<Scripted>(); }, false,
                                            kAFullLife},
                             // A component added during a step comes to life at once and starts at the next frame.
                             TransitionCase{
                                 "AddComponentDuringUpdate", Hook::update,
                                 [](Scene& s, GameObject& self) { self.addComponent<Scripted>().scene = &s; }, false,
                                 Lines{"a:create", "a:enable", "a:start", "a:update", "a#1:create", "a#1:enable",
                                       "a#1:start", "a:update", "a#1:update", "a:update", "a#1:update", "a:disable",
                                       "a:destroy", "a#1:disable", "a#1:destroy"}},
                             TransitionCase{
                                 "DestroyOtherBeforeItStarts", Hook::start,
                                 [](Scene& s, GameObject&) { s.world.destroy(*s.b); }, true,
                                 Lines{"a:create", "a:enable", "b:create", "b:enable", "a:start", "a:update",
                                       "b:disable", "b:destroy", "a:update", "a:update", "a:disable", "a:destroy"}},
                             // Switched off before its start step: it starts once switched on, before its first step.
                             TransitionCase{
                                 "DeactivateOtherBeforeItStarts", Hook::start,
                                 [](Scene& s, GameObject&) { s.b->setActive(false); }, true,
                                 Lines{"a:create", "a:enable", "b:create", "b:enable", "a:start", "b:disable",
                                       "a:update", "a:update", "b:enable", "b:start", "a:update", "b:update",
                                       "a:disable", "a:destroy", "b:disable", "b:destroy"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads the states directly instead of the journal. The components here have no action, so their
// hooks change nothing.
class LifecycleStates : public ::testing::Test {
protected:
    void SetUp() override { types.add<Scripted>(); }
    void frame() { world.frame(1.0f / 60.0f); }
    TypeRegistry types;
    Log log;
    World world{types, log};
};

TEST_F(LifecycleStates, FollowActivityAndDestruction) {
    GameObject& o = world.createDormant("o", nullptr);
    Scripted& s = o.addComponent<Scripted>();
    EXPECT_EQ(o.state(), ObjectState::dormant);
    EXPECT_EQ(s.state(), ComponentState::constructed);
    // Switched off while dormant, so waking makes the object live but leaves its component
    // uncreated until the first activation.
    o.setActive(false);
    world.awaken(o);
    EXPECT_EQ(o.state(), ObjectState::live);
    EXPECT_EQ(s.state(), ComponentState::constructed) << "created at its first activation";
    o.setActive(true);
    EXPECT_EQ(s.state(), ComponentState::enabled);
    o.setActive(false);
    // Switched off before it ever started, it falls back to `created`. After a start the same call
    // leads to `disabled` further down, so the state remembers whether the start is still owed.
    EXPECT_EQ(s.state(), ComponentState::created);
    frame();
    EXPECT_EQ(s.state(), ComponentState::created) << "no start while switched off";
    o.setActive(true);
    frame();
    EXPECT_EQ(s.state(), ComponentState::started);
    o.setActive(false);
    EXPECT_EQ(s.state(), ComponentState::disabled);
    world.destroy(o);
    // The state changes as soon as destruction is requested, although the object itself stays
    // until the frame ends.
    EXPECT_EQ(o.state(), ObjectState::destroying);
    EXPECT_TRUE(o.isPendingDestroy());
}

TEST_F(LifecycleStates, ADormantTreeDestroyedBeforeItWakesRunsNoHooks) {
    std::vector<std::string> events;
    // This fixture does not attach a journal itself, so the test lends it a local list.
    journal = &events;
    GameObject& root = world.createDormant("r", nullptr);
    root.addComponent<Scripted>();
    world.createDormant("c", &root).addComponent<Scripted>();
    ObjectRef ref = &root;
    world.destroy(root);
    // A tree that never woke is marked `discarding`, not `destroying`: its components were never
    // created, so they have no disable or destroy hook to receive.
    EXPECT_EQ(root.state(), ObjectState::discarding);
    world.endFrame();
    // The list is local to this test while the world outlives it, so the journal has to let go
    // before the function returns.
    journal = nullptr;
    EXPECT_FALSE(ref);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(world.roots().empty());
}

TEST_F(LifecycleStates, ATimedDestroyOfAGoneObjectSparesTheObjectInItsSlot) {
    GameObject& first = world.createObject("first");
    const ObjectHandle old = first.handle();
    // The timer is still pending when the immediate request below ends the object and frees its
    // slot.
    world.destroy(first, 0.5f);
    world.destroy(first);
    world.endFrame();
    ObjectRef second = &world.createObject("second");
    // Stops the test if the slot was not reused, since the check at the end would then prove
    // nothing.
    ASSERT_EQ(second.handle().index, old.index) << "the freed slot is reused";
    // 60 frames are about 1 second, well past the 0.5 of the old timer. A timer that went by the
    // slot index alone would now have destroyed the second object.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_TRUE(second);
}

}  // namespace
}  // namespace qb
