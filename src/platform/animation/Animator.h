#pragma once
// Plays an animation state machine on an object: writes its clips into child transforms and
// turns clip events into calls of named methods on the components of the same object.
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

    // Advances the state machine and writes the pose; called by the animation system.
    void advance(float dt);

    // What a pooled copy keeps from its previous life: the playing state (reset when it wakes)
    // and the channel tables.
    struct Reusable {
        std::unique_ptr<AnimatorInstance> instance;
        std::vector<GameObject*> targets;
        std::vector<TrackPose> poses;
    };
    Reusable takeReusable() noexcept {
        return {instance_ ? std::move(instance_) : std::move(spare_), std::move(targets_), std::move(poses_)};
    }
    void giveReusable(Reusable&& kept) noexcept {
        spare_ = std::move(kept.instance);
        targets_ = std::move(kept.targets);
        poses_ = std::move(kept.poses);
    }

private:
    void bind();
    std::unique_ptr<AnimatorInstance> instance_;
    std::unique_ptr<AnimatorInstance> spare_;  // a previous life's, reused when the controller is the same
    std::vector<GameObject*> targets_;         // per channel
    std::vector<TrackPose> poses_;
};

}  // namespace qb
