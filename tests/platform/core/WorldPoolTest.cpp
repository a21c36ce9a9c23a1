// Copies of a template go back to a pool when destroyed and come out again as fresh copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace qb {
namespace {

std::vector<std::string>* journal = nullptr;

// Records its hooks, prefixed by its object's name; `hits` stands for state a fight changes.
class Tally : public Component {
    QB_COMPONENT(Tally)
public:
    int hits = 0;
    std::string label = "a label longer than the short string buffer";
    ObjectRef marker;

    static void describe(TypeBuilder<Tally>& t) {
        t.field("hits", &Tally::hits);
        t.field("label", &Tally::label);
        t.field("marker", &Tally::marker);
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

private:
    void note(const char* what) {
        if (journal) journal->push_back(gameObject().name() + ":" + what);
    }
};

class Extra : public Component {
    QB_COMPONENT(Extra)
public:
    static void describe(TypeBuilder<Extra>&) {}
    // How many exist: one that a reused copy kept would still be alive.
    static inline int alive = 0;
    Extra() { ++alive; }
    Extra(const Extra& other) : Component(other) { ++alive; }
    ~Extra() override { --alive; }
};

// Notes its steps; a live one runs each once a frame, a destroyed one never.
class Stepper : public Component {
    QB_COMPONENT(Stepper)
public:
    static void describe(TypeBuilder<Stepper>&) {}
    static inline std::vector<const Component*> stepped, lateStepped;
    void onUpdate() override { stepped.push_back(this); }
    void onLateUpdate() override { lateStepped.push_back(this); }
};

class WorldPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        types.add<Tally>();
        types.add<Extra>();
        types.add<Stepper>();
        journal = &events;
        bullet.addComponent<Tally>().marker = &tip;
        tip.addComponent<Tally>();
        tip.setLocalPosition({0, 0, 1});
    }
    void TearDown() override { journal = nullptr; }
    void frame() { world.frame(1.0f / 60.0f); }
    GameObject& spawn() { return world.spawn(bullet, Vec3{2, 0, 0}, Quat::identity()); }

    TypeRegistry types;
    Log log;
    World world{types, log};
    std::vector<std::string> events;
    GameObject& bullet = world.createTemplateRoot("Bullet", "bullet.json");
    GameObject& tip = world.createObject("Tip", &bullet);
};

TEST_F(WorldPoolTest, ReusedCopyIsAFreshCopyWithANewHandle) {
    GameObject& first = spawn();
    frame();
    // Everything a running copy may change.
    Tally& used = *first.getComponent<Tally>();
    used.hits = 7;
    used.label = "changed";
    used.marker = nullptr;
    first.setName("Renamed");
    first.setTag("Hit");
    first.setLayer(5);
    first.findChild("Tip")->setLocalPosition({9, 9, 9});
    first.findChild("Tip")->setActive(false);
    ObjectRef oldRoot = &first;
    Ref<Tally> oldTally = &used;
    GameObject* firstAddress = &first;
    world.destroy(first);
    frame();
    EXPECT_FALSE(oldRoot) << "a handle to the destroyed copy reads absent";

    events.clear();
    GameObject& again = spawn();
    EXPECT_EQ(&again, firstAddress) << "the pooled object is reused";
    EXPECT_FALSE(oldRoot) << "old handles stay absent after the reuse";
    EXPECT_FALSE(oldTally);
    EXPECT_NE(again.handle(), oldRoot.handle());
    EXPECT_TRUE(ObjectRef(&again));
    EXPECT_EQ(events, (std::vector<std::string>{"Bullet:create", "Bullet:enable", "Tip:create", "Tip:enable"}));
    EXPECT_EQ(again.name(), "Bullet");
    EXPECT_EQ(again.tag(), "");
    EXPECT_EQ(again.layer(), 0);
    EXPECT_EQ(again.position(), (Vec3{2, 0, 0}));
    ASSERT_EQ(again.childCount(), 1u);
    GameObject& againTip = *again.child(0);
    EXPECT_TRUE(againTip.activeInHierarchy());
    EXPECT_EQ(againTip.position(), (Vec3{2, 0, 1}));
    Tally& fresh = *again.getComponent<Tally>();
    EXPECT_EQ(fresh.hits, 0);
    EXPECT_EQ(fresh.label, "a label longer than the short string buffer");
    EXPECT_EQ(fresh.marker.get(), &againTip) << "inner references point into the new copy";
    frame();
    EXPECT_EQ(events.back(), "Tip:start") << "started at the next frame, as a fresh copy";
}

// Told by what the copies hold, not by addresses: the allocator may well hand the memory of the
// copy that was let go to the next one.
TEST_F(WorldPoolTest, ACopyThatGainedAComponentIsNotReused) {
    const int before = Extra::alive;
    GameObject& first = spawn();
    first.addComponent<Extra>();
    ASSERT_EQ(Extra::alive, before + 1);
    world.destroy(first);
    frame();
    GameObject& again = spawn();
    EXPECT_EQ(again.getComponent<Extra>(), nullptr);
    EXPECT_EQ(again.components().size(), 1u);
    EXPECT_EQ(Extra::alive, before) << "the copy that gained it was let go with it";
    EXPECT_EQ(again.getComponent<Tally>()->hits, 0);
}

TEST_F(WorldPoolTest, PrewarmedCopiesComeOutLikeFreshOnes) {
    world.prewarm(bullet, 3);
    std::vector<GameObject*> copies;
    for (int i = 0; i < 3; ++i) copies.push_back(&spawn());
    EXPECT_EQ(events.size(), 12u) << "created and enabled, root then tip, for each copy";
    for (GameObject* copy : copies) {
        ASSERT_EQ(copy->childCount(), 1u);
        EXPECT_EQ(copy->getComponent<Tally>()->marker.get(), copy->child(0));
        EXPECT_EQ(copy->child(0)->localPosition(), (Vec3{0, 0, 1}));
    }
    frame();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Bullet:start"), 3);
}

TEST_F(WorldPoolTest, CopiesOfADiscardedTemplateAreNotReused) {
    GameObject& first = spawn();
    GameObject* firstAddress = &first;
    world.discardTemplate("bullet.json");
    frame();
    world.destroy(first);
    frame();
    GameObject& other = world.createTemplateRoot("Bullet", "bullet.json");
    other.addComponent<Extra>();
    GameObject& copy = world.spawn(other, Vec3{}, Quat::identity());
    EXPECT_NE(&copy, firstAddress);
    EXPECT_NE(copy.getComponent<Extra>(), nullptr);
    EXPECT_EQ(copy.getComponent<Tally>(), nullptr);
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

// Copies and plain objects come and go in every order: the oldest, the newest, a mix, whole
// batches, and objects that gained a step component late. Each frame every live component steps
// exactly once and no component of an object destroyed in an earlier frame does: a reused copy is
// listed once, not again beside a stale entry of its last life.
TEST_F(WorldPoolTest, EveryLiveComponentStepsOnceAFrameWhateverOrderObjectsDieIn) {
    GameObject& shell = world.createTemplateRoot("Shell", "shell.json");
    shell.addComponent<Stepper>();
    world.createObject("Core", &shell).addComponent<Stepper>();
    world.prewarm(shell, 4);
    Random random(7);
    std::vector<ObjectRef> live;
    auto steppersOf = [](GameObject& root, std::set<const Component*>& out) {
        std::vector<GameObject*> stack{&root};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            for (const auto& c : o->components())
                if (c->typeInfo().isA(Stepper::staticType())) out.insert(c.get());
            for (GameObject* child : o->children()) stack.push_back(child);
        }
    };
    for (int frameIndex = 0; frameIndex < 240; ++frameIndex) {
        // Births: pooled copies and plain objects, now and then a step component added later to
        // an object that has been alive for a while.
        const int births = static_cast<int>(random.below(4));
        for (int b = 0; b < births; ++b) {
            if (random.below(3) == 0) {
                GameObject& plain = world.createObject("Plain");
                plain.addComponent<Stepper>();
                live.emplace_back(plain);
            } else {
                live.emplace_back(world.spawn(shell, Vec3{}, Quat::identity()));
            }
        }
        if (!live.empty() && random.below(5) == 0) {
            GameObject* older = live[random.below(static_cast<uint32_t>(live.size()))].get();
            if (older && older->components().size() < 3) older->addComponent<Stepper>();
        }
        // Deaths: the oldest, the newest or any, one or several at once. They end after the
        // frame, so they may still step in it.
        std::set<const Component*> dying;
        const int deaths = static_cast<int>(random.below(live.size() > 12 ? 5 : 3));
        for (int d = 0; d < deaths && !live.empty(); ++d) {
            const uint32_t pick = random.below(3);
            const size_t at = pick == 0   ? 0
                              : pick == 1 ? live.size() - 1
                                          : random.below(static_cast<uint32_t>(live.size()));
            steppersOf(*live[at], dying);
            world.destroy(*live[at]);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        }
        Stepper::stepped.clear();
        Stepper::lateStepped.clear();
        frame();
        std::set<const Component*> living;
        for (const ObjectRef& ref : live) {
            ASSERT_TRUE(ref) << "frame " << frameIndex;
            steppersOf(*ref, living);
        }
        for (const std::vector<const Component*>* steps : {&Stepper::stepped, &Stepper::lateStepped}) {
            const std::set<const Component*> once(steps->begin(), steps->end());
            ASSERT_EQ(once.size(), steps->size()) << "a component stepped twice in frame " << frameIndex;
            for (const Component* c : living) ASSERT_EQ(once.count(c), 1u) << "frame " << frameIndex;
            for (const Component* c : once)
                ASSERT_TRUE(living.count(c) || dying.count(c)) << "a dead component stepped in frame " << frameIndex;
        }
    }
}

}  // namespace
}  // namespace qb
