// What an animator leaves in its objects: the pose its state machine samples, whether or not
// anything draws the world. A world that nobody draws holds the poses only a renderer would read;
// whoever looks (a flush, a renderer arriving, a component below an animated object) sees exactly
// what writing every frame gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/MeshShape.h"

namespace qb {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Reads its own world position every frame, as an attachment below a bone would.
class PoseReader : public Component {
    QB_COMPONENT(PoseReader)
public:
    std::vector<Vec3> seen;
    static void describe(TypeBuilder<PoseReader>&) {}
    void onUpdate() override { seen.push_back(gameObject().position()); }
};

class NoEvents : public AnimationEventSink {
public:
    void onAnimationEvent(std::string_view, std::string_view) override {}
};

// One world with the animation system over an assets folder.
struct Side {
    explicit Side(const std::filesystem::path& assets) {
        registerPlatformTypes(types);
        types.add<PoseReader>();
        world.addSystem(std::make_unique<AnimationSystem>(assets));
    }
    AnimationSystem& animation() { return AnimationSystem::of(world); }

    // A template "Model" with an animator playing `controller` and an object with a mesh at every
    // path its channels name; returns a live copy.
    GameObject& spawnModel(const std::string& controller) {
        GameObject& model = world.createTemplateRoot("Model", controller + ".model");
        model.addComponent<Animator>().controller = AssetName{controller};
        for (const AnimatorController::Channel& c : animation().controller(controller)->channels()) {
            GameObject* at = &model;
            std::string_view rest = c.path;
            while (!rest.empty()) {
                std::size_t slash = rest.find('/');
                std::string name(rest.substr(0, slash));
                GameObject* next = at->findChild(name);
                if (!next) {
                    next = &world.createObject(name, at);
                    next->addComponent<MeshShape>();
                }
                at = next;
                rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            }
        }
        return world.spawn(model, {0, 0, 0}, Quat::identity());
    }

    TypeRegistry types;
    Log log;
    World world{types, log};
};

GameObject& target(GameObject& model, const AnimatorController::Channel& c) {
    return c.path.empty() ? model : *model.findPath(c.path);
}

TrackPose poseOf(GameObject& object, TrackProperty property) {
    TrackPose p;
    if (property == TrackProperty::localRotation)
        p.rotation = object.localRotation();
    else
        p.vector = property == TrackProperty::localPosition ? object.localPosition() : object.localScale();
    return p;
}

// The channels whose object holds other values than `expected`, bit for bit; empty when none.
std::string differences(GameObject& model, const AnimatorController& controller,
                        const std::vector<TrackPose>& expected) {
    std::ostringstream out;
    for (std::size_t i = 0; i < controller.channels().size(); ++i) {
        const AnimatorController::Channel& c = controller.channels()[i];
        TrackPose has = poseOf(target(model, c), c.property);
        const TrackPose& want = expected[i];
        bool same =
            c.property == TrackProperty::localRotation
                ? has.rotation.x == want.rotation.x && has.rotation.y == want.rotation.y &&
                      has.rotation.z == want.rotation.z && has.rotation.w == want.rotation.w
                : has.vector.x == want.vector.x && has.vector.y == want.vector.y && has.vector.z == want.vector.z;
        if (!same) out << " '" << c.path << "' property " << static_cast<int>(c.property) << ";";
    }
    return out.str();
}

std::vector<std::string> shippedControllers() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QB_ASSETS_DIR) / "animations"))
        if (entry.path().extension() == ".json") names.push_back("animations/" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every shipped controller, driven through its states by its own triggers and by play(): the drawn
// world's objects hold what a bare instance samples every frame (the pose as it always was), and
// the undrawn world's hold the same bits whenever its held poses are written.
TEST(AnimatorPose, ShippedClipsLeaveTheSampledPoseDrawnOrNot) {
    std::vector<std::string> controllers = shippedControllers();
    ASSERT_GE(controllers.size(), 10u);
    for (const std::string& name : controllers) {
        SCOPED_TRACE(name);
        Side drawn(QB_ASSETS_DIR), held(QB_ASSETS_DIR);
        held.animation().setDrawn(false);
        GameObject& drawnModel = drawn.spawnModel(name);
        GameObject& heldModel = held.spawnModel(name);
        Animator& drawnAnimator = *drawnModel.getComponent<Animator>();
        Animator& heldAnimator = *heldModel.getComponent<Animator>();
        const AnimatorController& controller = drawnAnimator.instance()->controller();

        AnimatorInstance reference(drawn.animation().controller(name));
        NoEvents sink;
        std::vector<TrackPose> expected(controller.channels().size()), sampled(controller.channels().size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = poseOf(target(drawnModel, controller.channels()[i]), controller.channels()[i].property);
        std::vector<std::string> triggers;
        for (const AnimatorController::Parameter& p : controller.parameters())
            if (p.type == AnimatorController::ParamType::trigger) triggers.push_back(p.name);

        int framesHeldApart = 0;
        for (int frame = 0; frame < 900; ++frame) {
            if (!triggers.empty() && frame % 40 == 20) {
                const std::string& trigger = triggers[static_cast<std::size_t>(frame / 40) % triggers.size()];
                drawnAnimator.setTrigger(trigger);
                heldAnimator.setTrigger(trigger);
                reference.setTrigger(trigger);
            }
            if (frame % 170 == 100) {
                std::string_view state =
                    controller.states()[static_cast<std::size_t>(frame / 170) % controller.states().size()].name;
                drawnAnimator.play(std::string(state));
                heldAnimator.play(std::string(state));
                reference.play(state);
            }
            drawn.world.frame(kDt);
            held.world.frame(kDt);
            reference.advance(kDt, sink);
            for (ChannelId id : reference.sample(sampled)) expected[id] = sampled[id];

            ASSERT_EQ(differences(drawnModel, controller, expected), "") << "drawn world, frame " << frame;
            // Held poses are written at uneven moments, so some come from a clip left frames ago.
            if (frame % 7 == 3 || frame % 11 == 5) {
                if (!differences(heldModel, controller, expected).empty()) ++framesHeldApart;
                held.animation().writeHeldPoses();
                ASSERT_EQ(differences(heldModel, controller, expected), "") << "held world written, frame " << frame;
            }
        }
        EXPECT_GT(framesHeldApart, 0) << "the undrawn world held nothing back";
        held.animation().setDrawn(true);
        EXPECT_EQ(differences(heldModel, controller, expected), "") << "drawn again";
    }
}

// A component below an animated object reads its pose (an attachment): it sees the same values
// every frame in both worlds, whether it came before the clips started, after them, or while the
// object's pose is held from a clip the state machine has left.
TEST(AnimatorPose, AnAttachmentReadsTheSamePoseInAWorldNobodyDraws) {
    const std::filesystem::path assets = std::filesystem::path(QB_TEST_SCENES_DIR) / "animator_assets";
    struct Case {
        const char* what;
        int attachAt;  // frame at which the reader is parented below Arm
    };
    const Case cases[] = {
        {"from the start", 0},
        {"while its clip moves Arm", 20},
        {"after the clip that moved Arm was left", 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Side drawn(assets), held(assets);
        held.animation().setDrawn(false);
        GameObject* models[] = {&drawn.spawnModel("animations/swap.json"), &held.spawnModel("animations/swap.json")};
        PoseReader* readers[2] = {nullptr, nullptr};
        for (int frame = 0; frame < 120; ++frame) {
            for (int side = 0; side < 2; ++side) {
                GameObject& model = *models[side];
                if (frame == 30) model.getComponent<Animator>()->setTrigger("TriKick");
                if (frame == c.attachAt) {
                    World& world = side == 0 ? drawn.world : held.world;
                    GameObject& grip = world.createObject("Grip", model.findChild("Arm"));
                    grip.setLocalPosition({0, 0, 1});
                    readers[side] = &grip.addComponent<PoseReader>();
                }
                (side == 0 ? drawn.world : held.world).frame(kDt);
            }
        }
        ASSERT_TRUE(readers[0] && readers[1]);
        ASSERT_FALSE(readers[0]->seen.empty());
        ASSERT_EQ(readers[0]->seen.size(), readers[1]->seen.size());
        for (std::size_t i = 0; i < readers[0]->seen.size(); ++i) {
            const Vec3 a = readers[0]->seen[i], b = readers[1]->seen[i];
            ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z)
                << "read " << i << ": drawn (" << a.x << ", " << a.y << ", " << a.z << ") held (" << b.x << ", " << b.y
                << ", " << b.z << ")";
        }
        // The leg has nothing but a mesh below it: it stays held until someone looks.
        GameObject& heldLeg = *models[1]->findChild("Leg");
        GameObject& drawnLeg = *models[0]->findChild("Leg");
        held.animation().writeHeldPoses();
        EXPECT_EQ(heldLeg.localRotation().w, drawnLeg.localRotation().w);
        EXPECT_EQ(heldLeg.localRotation().z, drawnLeg.localRotation().z);
    }
}

}  // namespace
}  // namespace qb
