// The physics component layer: volumes and bodies on objects, enter events delivered to components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Volume.h"

namespace qb {
namespace {

// Null outside a test: SetUp points it at the fixture's events and TearDown clears it. events is
// declared after world and so is destroyed first; a probe called while the world goes down must
// not write to it.
std::vector<std::string>* enters = nullptr;

// Notes "receiver<-other" for every trigger enter it receives.
class EnterProbe : public Component {
    QB_COMPONENT(EnterProbe)
public:
    static void describe(TypeBuilder<EnterProbe>&) {}
    void onTriggerEnter(Volume& other) override {
        if (enters) enters->push_back(gameObject().name() + "<-" + other.gameObject().name());
    }
};

class PhysicsSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerPlatformTypes(types);
        types.add<EnterProbe>();
        world.addSystem(std::make_unique<PhysicsSystem>());
        enters = &events;
    }
    void TearDown() override { enters = nullptr; }
    // Enough frames for at least one fixed step.
    void step() {
        for (int i = 0; i < 3; ++i) world.frame(1.0f / 60.0f);
    }
    // Swaps events out, so each call gives only the enters since the last one. Sorted because the
    // tests fix which enters come, not their order; expected lists must be written sorted too.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        std::sort(out.begin(), out.end());
        return out;
    }
    GameObject& sphere(const std::string& name, Vec3 at, GameObject* parent = nullptr, bool trigger = true) {
        // Volumes read their fields when they join the space: set them while the object is inactive.
        GameObject& o = world.createObject(name, parent);
        o.setActive(false);
        o.setLocalPosition(at);
        o.addComponent<EnterProbe>();
        o.addComponent<SphereVolume>().isTrigger = trigger;
        o.setActive(true);
        return o;
    }

    // types and log stand above world so that they exist before it and outlive it.
    TypeRegistry types;
    Log log;
    World world{types, log};
    std::vector<std::string> events;
};

TEST_F(PhysicsSystemTest, EnterReachesBothObjectsAndTheBodysRootOnceWithTheOtherVolume) {
    GameObject& unit = world.createObject("Unit");
    unit.addComponent<EnterProbe>();
    // Without gravity Unit stays at the origin, and Range with it, so the overlap with Rock lasts
    // through both steps.
    unit.addComponent<Body>().useGravity = false;
    sphere("Range", {0, 0, 0}, &unit);
    sphere("Rock", {0.5f, 0, 0}, nullptr, false);
    step();
    // Unit has no volume of its own: it hears of Rock through its child Range. Rock hears too,
    // though it is no trigger, and is given Range, not Unit.
    EXPECT_EQ(take(), (std::vector<std::string>{"Range<-Rock", "Rock<-Range", "Unit<-Rock"}));
    step();
    EXPECT_TRUE(take().empty()) << "an overlap that goes on raises no new enter";
}

TEST_F(PhysicsSystemTest, AnInactiveVolumeRaisesNothingAndReactivatedWhileOverlappingEntersAgain) {
    sphere("A", {0, 0, 0});
    GameObject& b = sphere("B", {0.5f, 0, 0});
    // Switched off before the first step, so this overlap has not been reported yet.
    b.setActive(false);
    step();
    EXPECT_TRUE(take().empty());
    b.setActive(true);
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"A<-B", "B<-A"}));
    b.setActive(false);
    step();
    EXPECT_TRUE(take().empty());
    b.setActive(true);
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"A<-B", "B<-A"})) << "still overlapping, yet a new enter";
}

TEST_F(PhysicsSystemTest, AVolumeMovedByItsObjectIsTestedWhereTheObjectIs) {
    sphere("A", {0, 0, 0});
    GameObject& b = sphere("B", {10, 0, 0});
    step();
    EXPECT_TRUE(take().empty());
    b.setPosition({0.5f, 0, 0});
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"A<-B", "B<-A"}));
}

// B starts at 10 + 2 = 12 and comes to -2.5 + 2 = -0.5, within reach of A.
TEST_F(PhysicsSystemTest, AVolumeFollowsWhenOnlyAnObjectAboveItMoves) {
    sphere("A", {0, 0, 0});
    GameObject& holder = world.createObject("Holder");
    holder.setPosition({10, 0, 0});
    GameObject& b = sphere("B", {2, 0, 0}, &holder);
    step();
    EXPECT_TRUE(take().empty());
    // B's own values stay as they were; only where it stands in the world changes.
    holder.setPosition({-2.5f, 0, 0});
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"A<-B", "B<-A"}));
    EXPECT_FLOAT_EQ(b.position().x, -0.5f);
    // This ends the pair. Nothing is taken until B is back, so the single pair of enters below
    // also shows that moving away raised none.
    holder.setPosition({10, 0, 0});
    step();
    holder.setPosition({-2.5f, 0, 0});
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"A<-B", "B<-A"}));
}

TEST_F(PhysicsSystemTest, ADestroyedVolumeLeavesThePairAndRaisesNothing) {
    sphere("A", {0, 0, 0});
    GameObject& b = sphere("B", {0.5f, 0, 0});
    step();
    // Drops the enters of A and B. The last take() spans both B's destruction and C's arrival on
    // the same spot, so a trace of B would show as an extra entry.
    take();
    world.destroy(b);
    step();
    sphere("C", {0.5f, 0, 0});
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"A<-C", "C<-A"}));
}

}  // namespace
}  // namespace qb
