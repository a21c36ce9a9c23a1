#pragma once
// Plays an animation state machine on an object: writes its clips into child transforms and
// turns clip events into calls of named methods on the components of the same object.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimatorInstance.h"
#include "platform/core/TypeBuilder.h"

namespace qb {

class Animator : public Component {
    QB_COMPONENT(Animator)
public:
    AssetName controller;  // a state machine file under the assets folder

    static void describe(TypeBuilder<Animator>& t) {
        t.field("controller", &Animator::controller);
        t.method("SetTrigger", &Animator::setTrigger);
        t.method("Play", &Animator::playState);
    }

    Animator() = default;
    Animator(const Animator& other) : Component(other), controller(other.controller) {}

    void onCreate() override;
    // A pooled copy gets its state machine and channel tables now, and room in the system's list.
    void onPrewarm() override;
    void onDestroy() override;
    void checkLoaded() override;

    void setTrigger(std::string name);
    void setBool(const std::string& name, bool value);
    void setFloat(const std::string& name, float value);
    // Plays a named state from `normalizedTime` (0 = its start).
    void play(const std::string& state, float normalizedTime = 0);
    void playState(std::string state) { play(state, 0); }
    std::string currentState() const;
    AnimatorInstance* instance() { return instance_.get(); }

    // Advances the state machine and writes the pose; called by the animation system. While the
    // world is not `drawn`, channels whose target subtree holds only drawn-only components (nothing
    // but a renderer reads them) are held instead: the clip and time that would have written them.
    void advance(float dt, bool drawn = true);
    // Writes every held channel, so the objects hold exactly what writing every frame would have
    // left in them.
    void writeHeldPose() { writeHeld(true); }
    // Writes the held channels whose subtree has something that reads it now.
    void writeReadHeldPose() { writeHeld(false); }

    // A channel's pose not written yet: the clip's track and the clip time it comes from.
    struct HeldPose {
        std::int32_t clip = AnimatorController::kNoClip;
        std::uint32_t track = 0;
        float time = 0;
    };

    // A pooled copy set like `original` again; it keeps its state machine (reset when it wakes, if
    // the controller is the same) and its channel tables.
    void recopyFrom(const Animator& original) {
        controller = original.controller;
        if (instance_) spare_ = std::move(instance_);
    }

private:
    void bind();
    void apply(ChannelId channel, const TrackPose& pose);
    // Writes the held channels that something may read now (all of them when `drawn`).
    void writeHeld(bool drawn);
    // Gives the channels of allHeldClip_ their latest time and leaves that shortcut.
    void settleAllHeld();
    std::unique_ptr<AnimatorInstance> instance_;
    std::unique_ptr<AnimatorInstance> spare_;  // a previous life's, reused when the controller is the same
    std::vector<GameObject*> targets_;         // per channel
    std::vector<HeldPose> held_;               // per channel
    std::uint32_t heldCount_ = 0;              // channels of held_ not written
    // A clip whose every channel was held at the last advance, none having a reader since.
    // Its channels' entries in held_ keep the time of the advance that found them all held; the
    // clip time since is allHeldTime_, for allHeldCount_ channels.
    std::int32_t allHeldClip_ = AnimatorController::kNoClip;
    float allHeldTime_ = 0;
    std::uint32_t allHeldCount_ = 0;
};

}  // namespace qb
