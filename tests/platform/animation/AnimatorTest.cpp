// The animator component: clip events become method calls on its own object's components, and
// templates with unusable animation data or references are rejected at load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneError.h"
#include "platform/scene/SceneLoader.h"

namespace qb {
namespace {

// Counts the calls it receives by name.
class Counter : public Component {
    QB_COMPONENT(Counter)
public:
    int pings = 0;
    std::vector<std::string> notes;
    // Filled in from template data under the name given in describe(). The bad_reference case
    // below depends on this being a reference to another object that the loader has to resolve.
    ObjectRef buddy;
    // The strings given here are the names that templates and clip events use, so renaming one
    // breaks the asset files even though the C++ still builds. "Pong" is not among them, which is
    // what the bad_method case relies on.
    static void describe(TypeBuilder<Counter>& t) {
        t.field("buddy", &Counter::buddy);
        t.method("Ping", &Counter::Ping);
        t.method("Note", &Counter::Note);
    }
    void Ping() { ++pings; }
    void Note(std::string text) { notes.push_back(std::move(text)); }
};

const std::filesystem::path kAssets = std::filesystem::path(QB_TEST_SCENES_DIR) / "animator_assets";

class AnimatorTest : public ::testing::Test {
protected:
    // The platform types and Counter go into the registry before a test asks for its first
    // template, since the puppet template uses both.
    void SetUp() override {
        registerPlatformTypes(types);
        types.add<Counter>();
        world.setAssetLoader(&loader);
        world.addSystem(std::make_unique<AnimationSystem>(kAssets));
    }
    // Turns a rejected load into its message and an accepted one into an empty string, so callers
    // test for emptiness. An exception of another type is not caught and fails the test.
    std::string loadError(const char* file) {
        try {
            world.templateNamed(file);
        } catch (const SceneError& e) {
            return e.what();
        }
        return "";
    }

    // types and log stand before world because members are constructed in declaration order and
    // world is built from both.
    TypeRegistry types;
    Log log;
    World world{types, log};
    SceneLoader loader{kAssets};
};

TEST_F(AnimatorTest, ClipEventsCallMethodsOnTheAnimatorsOwnObjectOnly) {
    GameObject& puppet = world.spawn(world.templateNamed("templates/puppet.json"), {0, 0, 0}, Quat::identity());
    GameObject& model = *puppet.findChild("Model");
    Counter& own = *model.getComponent<Counter>();
    Counter& root = *puppet.getComponent<Counter>();
    // The clip's Ping event is bracketed: 14 frames end at 14/60 = 0.233 s, before it, and the two
    // frames further down reach 16/60 = 0.267 s, past it.
    for (int i = 0; i < 14; ++i) world.frame(1.0f / 60.0f);  // 0.233 s
    EXPECT_EQ(own.pings, 0);
    for (int i = 0; i < 2; ++i) world.frame(1.0f / 60.0f);  // 0.267 s
    EXPECT_EQ(own.pings, 1);
    for (int i = 0; i < 60; ++i) world.frame(1.0f / 60.0f);
    EXPECT_EQ(own.pings, 1) << "a non-looping clip raises its events once";
    EXPECT_EQ(own.notes, std::vector<std::string>{"done"});
    // The puppet's root carries a Counter with the same method names, so its untouched values show
    // that an event does not travel up to the parent.
    EXPECT_EQ(root.pings, 0);
    EXPECT_TRUE(root.notes.empty());
    EXPECT_FLOAT_EQ(model.findChild("Arm")->localPosition().y, 2.0f) << "the clip moved its track's child";
}

// A copy taken back from the spawn pool plays as a new one does: from the default state and the
// start of its clip, its events raised again, its channels bound to its own children.
TEST_F(AnimatorTest, APooledCopyPlaysAsANewOne) {
    GameObject& puppetTemplate = world.templateNamed("templates/puppet.json");
    GameObject& first = world.spawn(puppetTemplate, {0, 0, 0}, Quat::identity());
    Animator& used = *first.findChild("Model")->getComponent<Animator>();
    // Read before the first frame, so this is the state a new copy begins in.
    const std::string fresh = used.currentState();
    // 90 frames are 1.5 s, long enough for the first copy to have raised its events and moved its
    // arm, so there is used-up state to carry over.
    for (int i = 0; i < 90; ++i) world.frame(1.0f / 60.0f);
    // Kept only to compare addresses after the object is destroyed; it is not dereferenced.
    const AnimatorInstance* before = used.instance();
    world.destroy(first);
    world.frame(1.0f / 60.0f);

    GameObject& again = world.spawn(puppetTemplate, {5, 0, 0}, Quat::identity());
    GameObject& model = *again.findChild("Model");
    Animator& animator = *model.getComponent<Animator>();
    EXPECT_EQ(animator.instance(), before) << "the state machine's storage is reused";
    EXPECT_EQ(animator.currentState(), fresh);
    // Has to be checked before the next frame, which would move the clip on from 0.
    EXPECT_EQ(animator.instance()->clipTime(), 0.0f);
    Counter& own = *model.getComponent<Counter>();
    for (int i = 0; i < 16; ++i) world.frame(1.0f / 60.0f);  // 0.267 s
    // The first copy's Counter had also reached 1, so a count left over from it would show as 2
    // here.
    EXPECT_EQ(own.pings, 1) << "the clip's event is raised again";
    for (int i = 0; i < 60; ++i) world.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(model.findChild("Arm")->localPosition().y, 2.0f) << "the clip moves the new copy's child";
}

struct RejectCase {
    const char* file;
    // Parts that must each occur somewhere in the error message, in no particular order.
    std::vector<std::string> mentions;
};
// Test names in ctest show the case, not a dump of its bytes.
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.file; }

// The parameter comes in through WithParamInterface because AnimatorTest already derives from
// testing::Test, and TestWithParam would bring in that base a second time.
class RejectedTemplate : public AnimatorTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(RejectedTemplate, NamesFileObjectPathAndFieldAndStaysRejected) {
    const RejectCase& c = GetParam();
    std::string first = loadError(c.file);
    ASSERT_FALSE(first.empty()) << c.file << " was accepted";
    for (const std::string& part : c.mentions)
        EXPECT_NE(first.find(part), std::string::npos) << first << "\nlacks: " << part;
    // If the failed template had stayed in the world under its name, the second request would
    // succeed and loadError() would return an empty string instead of the same message.
    EXPECT_EQ(loadError(c.file), first) << "asking again must not hand out the half-built template";
}

INSTANTIATE_TEST_SUITE_P(
    Files, RejectedTemplate,
    ::testing::Values(RejectCase{"templates/bad_method.json",
                                 {"templates/bad_method.json", "/Puppet/Model", "controller", "Pong"}},
                      RejectCase{"templates/bad_reference.json",
                                 {"templates/bad_reference.json", "/Puppet/Model", "buddy", "../Nowhere"}}));

}  // namespace
}  // namespace qb
