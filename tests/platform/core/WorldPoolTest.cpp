// Copies of a template go back to a pool when destroyed and come out again as fresh copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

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

class WorldPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        types.add<Tally>();
        types.add<Extra>();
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
