#pragma once
// The playing state of one animated model: parameter values, current state and its clip time.
// Built once per model; advancing and sampling allocate nothing.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationEventSink.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/TrackPose.h"

namespace qb {

class AnimatorInstance {
public:
    // Starts in the controller's default state at time 0 with every parameter at its default.
    explicit AnimatorInstance(std::shared_ptr<const AnimatorController> controller);

    const AnimatorController& controller() const { return *controller_; }
    // Back to the state a new instance of the same controller starts in.
    void reset();

    // The setters return false, changing nothing, when the parameter is absent or of another type,
    // so the caller can report the name.
    ParamId findParam(std::string_view name) const { return controller_->findParam(name); }
    bool setTrigger(std::string_view name) { return setTrigger(findParam(name)); }
    bool setTrigger(ParamId id) { return setValue(id, AnimatorController::ParamType::trigger, 1); }
    bool resetTrigger(std::string_view name) { return resetTrigger(findParam(name)); }
    bool resetTrigger(ParamId id) { return setValue(id, AnimatorController::ParamType::trigger, 0); }
    bool setBool(std::string_view name, bool value) { return setBool(findParam(name), value); }
    bool setBool(ParamId id, bool value) {
        return setValue(id, AnimatorController::ParamType::boolean, value ? 1.0f : 0.0f);
    }
    bool setFloat(std::string_view name, float value) { return setFloat(findParam(name), value); }
    bool setFloat(ParamId id, float value) { return setValue(id, AnimatorController::ParamType::real, value); }
    // In a final state a trigger is accepted (true) but not kept.
    // Raw value: 0 or 1 for triggers and bools; 0 for an absent parameter.
    float value(ParamId id) const;

    // Switches to the state at once, at `normalizedTime` (0 = its start). Events at the start
    // time fire on the next advance. Returns false for an unknown state.
    bool play(std::string_view state, float normalizedTime = 0);
    bool play(std::int32_t state, float normalizedTime = 0);

    std::int32_t currentStateIndex() const { return state_; }
    std::string_view currentState() const;
    // Passes completed plus the fraction of the current one; 1 for a state without a clip.
    float normalizedTime() const;
    // Seconds into the current pass of the clip.
    float clipTime() const { return time_; }
    // The current state's clip (null for a state without one) and its index in the controller;
    // sample() evaluates its tracks at clipTime().
    const AnimationClip* clip() const { return clip_; }
    std::int32_t clipIndex() const { return clipIndex_; }

    // Moves the clip time by dt times the state's speed, raising the events crossed, then takes
    // at most one transition (consuming its triggers) and raises the new state's time-0 events.
    void advance(float dt, AnimationEventSink& sink);

    // Writes the current clip's values into `out` (indexed by channel, at least as long as
    // controller().channels()) and returns the channels written. Throws std::invalid_argument
    // when `out` is too short.
    std::span<const ChannelId> sample(std::span<TrackPose> out) const;

private:
    bool setValue(ParamId id, AnimatorController::ParamType type, float value);
    bool inFinalState() const;
    void clearTriggers();
    void enter(std::int32_t state, float normalizedTime);
    bool ready(const AnimatorController::Transition& t) const;
    void noteTrigger(std::int32_t param, bool set);
    // Both return false when an event handler switched the state, so the caller stops.
    bool moveTime(float amount, AnimationEventSink& sink);
    bool fire(float from, float to, bool inclusive, std::uint32_t entry, AnimationEventSink& sink);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;
    // Bit i set while the trigger of parameter i (of the first 64) is set, as values_ says.
    std::uint64_t triggersSet_ = 0;
    std::int32_t state_ = 0;
    std::int32_t clipIndex_ = AnimatorController::kNoClip;
    const AnimationClip* clip_ = nullptr;  // into controller_, which outlives it
    float time_ = 0;
    std::uint32_t loops_ = 0;
    bool startPending_ = false;  // events at the entry time are still due
    std::uint32_t entries_ = 0;  // counts state entries, to notice a play() from an event handler
};

}  // namespace qb
