// Order promises of the frame loop: a component starts before its first step even when its object
// is switched on during another component's step, and children are destroyed before their parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

// Each fixture points this at its own `events` in SetUp and back to null in TearDown, and `note`
// drops whatever arrives while it is null.
std::vector<std::string>* journal = nullptr;
void note(const std::string& what) {
    if (journal) journal->push_back(what);
}

// Records its start, every step of each kind and its destruction, by object name.
class Stepper : public Component {
    QB_COMPONENT(Stepper)
public:
    static void describe(TypeBuilder<Stepper>&) {}
    void onStart() override { note(name() + ":start"); }
    void onFixedUpdate() override { note(name() + ":fixed"); }
    void onUpdate() override { note(name() + ":update"); }
    void onLateUpdate() override { note(name() + ":late"); }
    void onDisable() override { note(name() + ":disable"); }
    void onDestroy() override { note(name() + ":destroy"); }

private:
    std::string name() const { return gameObject().name(); }
};

enum class Phase { Fixed, Update, Late };

// Switches `target` on from the step of the given kind, once.
class Switcher : public Component {
    QB_COMPONENT(Switcher)
public:
    static void describe(TypeBuilder<Switcher>&) {}
    Phase phase = Phase::Update;
    GameObject* target = nullptr;
    void onFixedUpdate() override { fire(Phase::Fixed); }
    void onUpdate() override { fire(Phase::Update); }
    void onLateUpdate() override { fire(Phase::Late); }

private:
    void fire(Phase now) {
        // Clearing `target` after the switch makes it happen once per assignment. While `target`
        // is still null the step does nothing, so the test can run idle frames first.
        if (now != phase || !target) return;
        target->setActive(true);
        target = nullptr;
    }
};

struct ActivationCase {
    const char* name;
    Phase phase;
    bool targetFirst;  // the target's components are listed before the switcher's
};
// gtest finds this by argument lookup and prints the case name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const ActivationCase& c, std::ostream* os) { *os << c.name; }

class ActivationDuringAStep : public ::testing::TestWithParam<ActivationCase> {
protected:
    void SetUp() override {
        types.add<Stepper>();
        types.add<Switcher>();
        journal = &events;
    }
    // `events` is declared after `world` and so is destroyed before it. A hook that ran during the
    // world's own destruction would write into a dead vector if the journal still pointed there.
    void TearDown() override { journal = nullptr; }

    TypeRegistry types;
    Log log;
    // Built from `types` and `log`, so it has to be declared after both: members are initialized
    // in declaration order.
    World world{types, log};
    std::vector<std::string> events;
};

TEST_P(ActivationDuringAStep, StartsBeforeItsFirstStepOfAnyKind) {
    const ActivationCase& c = GetParam();
    GameObject* target = nullptr;
    // Whether this runs before or after the switcher is created decides whose component is listed
    // first. No frame runs between adding the component and switching the object off, so the
    // target has not started when the test begins.
    auto makeTarget = [&] {
        target = &world.createObject("t");
        target->addComponent<Stepper>();
        target->setActive(false);
    };
    if (c.targetFirst) makeTarget();
    Switcher& switcher = world.createObject("s").addComponent<Switcher>();
    if (!c.targetFirst) makeTarget();
    switcher.phase = c.phase;
    // The switcher has no target yet, so these frames only let it start and step while "t" stays
    // off.
    for (int i = 0; i < 3; ++i) world.frame(1.0f / 60.0f);
    // Drops the "t:disable" noted when `makeTarget` switched the object off, which would otherwise
    // be the front entry.
    events.clear();
    switcher.target = target;
    // More than one frame, because a target switched on late in a frame takes its steps in the
    // following ones, and a step of each kind has to show up.
    for (int i = 0; i < 6; ++i) world.frame(1.0f / 60.0f);

    ASSERT_FALSE(events.empty());
    // Stepper does not note its enabling, so the start is the earliest hook that can appear here
    // and any step ahead of it would take its place.
    EXPECT_EQ(events.front(), "t:start") << "first hook after activation";
    int starts = 0;
    for (const std::string& e : events) starts += e == "t:start";
    EXPECT_EQ(starts, 1);
    for (const char* step : {"t:fixed", "t:update", "t:late"})
        EXPECT_NE(std::find(events.begin(), events.end(), step), events.end()) << step;
}

INSTANTIATE_TEST_SUITE_P(Cases, ActivationDuringAStep,
                         ::testing::Values(ActivationCase{"FixedStepTargetListedFirst", Phase::Fixed, true},
                                           ActivationCase{"FixedStepTargetListedLater", Phase::Fixed, false},
                                           ActivationCase{"StepTargetListedFirst", Phase::Update, true},
                                           ActivationCase{"StepTargetListedLater", Phase::Update, false},
                                           ActivationCase{"LateStepTargetListedFirst", Phase::Late, true},
                                           ActivationCase{"LateStepTargetListedLater", Phase::Late, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class DestructionOrder : public ::testing::Test {
protected:
    void SetUp() override {
        types.add<Stepper>();
        journal = &events;
    }
    void TearDown() override { journal = nullptr; }
    GameObject& make(const char* name, GameObject* parent) {
        GameObject& o = world.createObject(name, parent);
        o.addComponent<Stepper>();
        return o;
    }
    std::vector<std::string> destroyed() const {
        std::vector<std::string> out;
        // The suffix ":destroy" has 8 characters: "a1:destroy" has 10, so the first 2 are kept and
        // give "a1".
        for (const std::string& e : events)
            if (e.ends_with(":destroy")) out.push_back(e.substr(0, e.size() - 8));
        return out;
    }
    // Index of the first matching entry, or `events.size()` when there is none, so an absent entry
    // compares as later than any present one.
    size_t at(const std::string& e) const { return std::find(events.begin(), events.end(), e) - events.begin(); }

    TypeRegistry types;
    Log log;
    World world{types, log};
    std::vector<std::string> events;
};

TEST_F(DestructionOrder, ChildrenAreDestroyedBeforeTheirParentDepthFirst) {
    GameObject& root = make("root", nullptr);
    GameObject& a = make("a", &root);
    make("a1", &a);
    make("a2", &a);
    GameObject& b = make("b", &root);
    make("b1", &b);
    world.frame(1.0f / 60.0f);
    events.clear();
    // Only requests the destruction; `endFrame` carries it out, for the whole tree under root.
    world.destroy(root);
    world.endFrame();
    // Siblings go in the order they were made, each with its own subtree first: a1 and a2 before
    // a, then b1 before b, and root last.
    EXPECT_EQ(destroyed(), (std::vector<std::string>{"a1", "a2", "a", "b1", "b", "root"}));
    // Each object is switched off before it is destroyed, and only after its children are gone.
    for (const char* name : {"a1", "a", "root"})
        EXPECT_LT(at(std::string(name) + ":disable"), at(std::string(name) + ":destroy")) << name;
    EXPECT_LT(at("a:destroy"), at("root:disable"));
}

TEST_F(DestructionOrder, ChildAndParentDestroyedInTheSameFrameKeepTheOrderWhicheverCameFirst) {
    // Both rounds share one world and reuse the names "p" and "c", which works because the first
    // pair is gone before the second is made.
    for (bool childFirst : {true, false}) {
        events.clear();
        GameObject& parent = make("p", nullptr);
        GameObject& child = make("c", &parent);
        world.frame(1.0f / 60.0f);
        events.clear();
        // Just one of the two conditions holds in a round, so the child is requested once by
        // itself and once through its parent. The expected list has it a single time.
        if (childFirst) world.destroy(child);
        world.destroy(parent);
        if (!childFirst) world.destroy(child);
        world.endFrame();
        EXPECT_EQ(destroyed(), (std::vector<std::string>{"c", "p"})) << (childFirst ? "child first" : "parent first");
    }
}

}  // namespace
}  // namespace qb
