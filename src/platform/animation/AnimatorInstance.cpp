/*
 * Plays one model through the controller's states. Setters store parameters as floats in values_
 * and mirror set triggers as bits in triggersSet_; advance() moves the clip time, hands crossed
 * events to the sink, then enters the target of the first transition that passes. The constructor,
 * reset(), play() and transitions all go through enter(), which raises entries_; the event loop
 * compares that counter after each callback, so a handler may call play() in the middle of a step.
 * sample() only reads the clip and time left behind.
 */
#include "platform/animation/AnimatorInstance.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qb {

AnimatorInstance::AnimatorInstance(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    if (!controller_) throw std::invalid_argument("AnimatorInstance needs a controller");
    for (const AnimatorController::Parameter& p : controller_->parameters()) {
        // The value is pushed after this call, so values_.size() is still the index of this
        // parameter.
        if (p.type == AnimatorController::ParamType::trigger)
            noteTrigger(static_cast<std::int32_t>(values_.size()), p.defaultValue != 0);
        values_.push_back(p.defaultValue);
    }
    enter(controller_->defaultState(), 0);
}

void AnimatorInstance::reset() {
    std::span<const AnimatorController::Parameter> params = controller_->parameters();
    triggersSet_ = 0;
    for (std::size_t i = 0; i < params.size(); ++i) {
        values_[i] = params[i].defaultValue;
        if (params[i].type == AnimatorController::ParamType::trigger)
            noteTrigger(static_cast<std::int32_t>(i), params[i].defaultValue != 0);
    }
    state_ = 0;
    clipIndex_ = AnimatorController::kNoClip;
    clip_ = nullptr;
    time_ = 0;
    loops_ = 0;
    startPending_ = false;
    entries_ = 0;
    enter(controller_->defaultState(), 0);
}

bool AnimatorInstance::setValue(ParamId id, AnimatorController::ParamType type, float value) {
    if (!id.valid() || static_cast<std::size_t>(id.index) >= values_.size()) return false;
    if (controller_->parameters()[static_cast<std::size_t>(id.index)].type != type) return false;
    // A final state takes no triggers: one kept until it is left would fire at once afterwards.
    if (type == AnimatorController::ParamType::trigger && inFinalState()) return true;
    values_[static_cast<std::size_t>(id.index)] = value;
    if (type == AnimatorController::ParamType::trigger) noteTrigger(id.index, value != 0);
    return true;
}

void AnimatorInstance::noteTrigger(std::int32_t param, bool set) {
    // Shifting a 64-bit value by 64 or more is undefined. A trigger with a higher index thus has
    // no bit and is known only from values_, which ready() reads.
    if (param < 0 || param >= 64) return;
    const std::uint64_t bit = std::uint64_t{1} << param;
    triggersSet_ = set ? triggersSet_ | bit : triggersSet_ & ~bit;
}

bool AnimatorInstance::inFinalState() const { return controller_->states()[static_cast<std::size_t>(state_)].final; }

void AnimatorInstance::clearTriggers() {
    std::span<const AnimatorController::Parameter> params = controller_->parameters();
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].type == AnimatorController::ParamType::trigger) values_[i] = 0;
    }
    triggersSet_ = 0;
}

float AnimatorInstance::value(ParamId id) const {
    if (!id.valid() || static_cast<std::size_t>(id.index) >= values_.size()) return 0;
    return values_[static_cast<std::size_t>(id.index)];
}

bool AnimatorInstance::play(std::string_view state, float normalizedTime) {
    return play(controller_->findState(state), normalizedTime);
}

bool AnimatorInstance::play(std::int32_t state, float normalizedTime) {
    if (state < 0 || static_cast<std::size_t>(state) >= controller_->states().size()) return false;
    enter(state, normalizedTime);
    return true;
}

std::string_view AnimatorInstance::currentState() const {
    return controller_->states()[static_cast<std::size_t>(state_)].name;
}

float AnimatorInstance::normalizedTime() const {
    if (!clip_) return 1;
    return static_cast<float>(loops_) + time_ / clip_->length();
}

void AnimatorInstance::enter(std::int32_t state, float normalizedTime) {
    // Set first: inFinalState() looks at state_, and must judge the state being entered.
    state_ = state;
    // Triggers set before a death in the same frame (a hit, an attack) must not lift it again.
    if (inFinalState()) clearTriggers();
    clipIndex_ = controller_->states()[static_cast<std::size_t>(state)].clip;
    clip_ = clipIndex_ == AnimatorController::kNoClip ? nullptr
                                                      : &controller_->clips()[static_cast<std::size_t>(clipIndex_)];
    if (!(normalizedTime > 0)) normalizedTime = 0;  // also NaN
    time_ = 0;
    loops_ = 0;
    if (clip_ && clip_->loop()) {
        float whole = std::floor(normalizedTime);
        // For a looping 2 s clip, 2.25 becomes 2 loops and 0.5 s. The cap stays below 2^32, since
        // converting a larger float to uint32_t is undefined.
        loops_ = static_cast<std::uint32_t>(std::min(whole, 4.0e9f));
        time_ = (normalizedTime - whole) * clip_->length();
    } else if (clip_) {
        time_ = std::min(normalizedTime, 1.0f) * clip_->length();
    }
    startPending_ = true;
    // Counted even when the same state is entered again, which comparing state indexes would miss.
    ++entries_;
}

bool AnimatorInstance::fire(float from, float to, bool inclusive, std::uint32_t entry, AnimationEventSink& sink) {
    std::span<const AnimationClip::Event> events = clip_->events();
    // Most steps cross no event: told from the first and the last.
    if (events.empty() || events.front().time > to || events.back().time < from) return true;
    // Relies on events sorted by time: the loop ends at the first one past `to`. Unless
    // `inclusive`, an event exactly at `from` is left out, as the step that ended there raised it.
    for (std::size_t i = clip_->firstEventFrom(from, inclusive); i < events.size() && events[i].time <= to; ++i) {
        sink.onAnimationEvent(events[i].method, events[i].argument);
        if (entries_ != entry) return false;
    }
    return true;
}

bool AnimatorInstance::moveTime(float amount, AnimationEventSink& sink) {
    bool inclusive = startPending_;
    startPending_ = false;
    if (!clip_) return true;
    const std::uint32_t entry = entries_;
    const float length = clip_->length();
    const float from = time_;
    float end = time_ + amount;
    if (!clip_->loop() || end < length) {
        // Stored before any event is raised: a handler that calls play() sets its own time, which
        // must not be overwritten afterwards. At the end of the clip, the exclusive start keeps
        // the last event from repeating.
        time_ = std::min(end, length);
        return fire(from, time_, inclusive, entry, sink);
    }
    // The pass ends inside this step: the rest of it, whole passes, then the start of the last one.
    // Whole passes are counted, not subtracted one by one, so a huge step cannot stall on rounding.
    float rest = end - length;
    // With a 1 s clip at 0.75 s and a step of 2.5 s, end is 3.25 and rest 2.25, so partial is
    // 0.25, wholePasses 2 and loops_ grows by 3. Events then fire over 0.75 to 1, twice over 0 to
    // 1, and over 0 to 0.25.
    float partial = std::fmod(rest, length);
    auto wholePasses = static_cast<std::uint64_t>(std::llround((rest - partial) / length));
    time_ = partial;
    loops_ += static_cast<std::uint32_t>(1 + wholePasses);
    if (!fire(from, length, inclusive, entry, sink)) return false;
    if (clip_->events().empty()) return true;
    for (std::uint64_t k = 0; k < wholePasses; ++k)
        if (!fire(0, length, true, entry, sink)) return false;
    return fire(0, partial, true, entry, sink);
}

bool AnimatorInstance::ready(const AnimatorController::Transition& t) const {
    using Test = AnimatorController::Test;
    // Conditions first: most transitions wait for a trigger that is not set. Every test is free
    // of side effects, so the order changes nothing but the time taken.
    for (const AnimatorController::Condition& c : t.conditions) {
        float v = values_[static_cast<std::size_t>(c.param.index)];
        bool ok = false;
        switch (c.test) {
            case Test::triggerSet:
                ok = v != 0;
                break;
            case Test::boolEquals:
                ok = v == c.value;
                break;
            case Test::floatGreater:
                ok = v > c.value;
                break;
            case Test::floatLess:
                ok = v < c.value;
                break;
        }
        if (!ok) return false;
    }
    // Without this, an any-state transition whose conditions stay true could restart its own
    // target on each advance.
    if (t.from == AnimatorController::kAnyState && t.to == state_ && !t.toSelf) return false;
    // moveTime() clamps to exactly the length, so the wait is over once the one-shot clip has
    // ended.
    if (!t.interrupts && clip_ && !clip_->loop() && time_ < clip_->length()) return false;
    // A negative exitTime sets no limit. Passes count, so 1.5 in a loop waits for one and a half;
    // a state without a clip reads as 1.
    if (t.exitTime >= 0 && normalizedTime() < t.exitTime) return false;
    return true;
}

void AnimatorInstance::advance(float dt, AnimationEventSink& sink) {
    // A negative, NaN or infinite frame time moves nothing; transitions are still evaluated.
    if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
    // Read before moveTime(), since a handler may change state_.
    const float speed = controller_->states()[static_cast<std::size_t>(state_)].speed;
    if (!moveTime(dt * speed, sink) || inFinalState() || !controller_->mayLeave(state_, triggersSet_)) return;
    std::span<const AnimatorController::Transition> transitions = controller_->transitions();
    // The first ready transition wins, so the order of this list is the priority.
    for (std::uint32_t index : controller_->transitionsFrom(state_)) {
        // Most transitions wait for a trigger that is not set: told from the masks alone.
        if (controller_->triggersNeeded(index) & ~triggersSet_) continue;
        const AnimatorController::Transition& t = transitions[index];
        if (!ready(t)) continue;
        // Only triggers are used up; bools and floats keep their values. This comes before
        // moveTime(), or a trigger set by a handler of the new state could be wiped.
        for (const AnimatorController::Condition& c : t.conditions) {
            if (c.test != AnimatorController::Test::triggerSet) continue;
            values_[static_cast<std::size_t>(c.param.index)] = 0;
            noteTrigger(c.param.index, false);
        }
        enter(t.to, 0);
        moveTime(0, sink);
        return;
    }
}

std::span<const ChannelId> AnimatorInstance::sample(std::span<TrackPose> out) const {
    if (out.size() < controller_->channels().size())
        throw std::invalid_argument("AnimatorInstance::sample: output shorter than the controller's channels");
    if (!clip_) return {};
    std::span<const ChannelId> channels = controller_->clipChannels(clipIndex_);
    // Track i of the clip belongs to entry i of its channel list; elements of `out` for other
    // channels keep what the caller put there.
    for (std::size_t i = 0; i < channels.size(); ++i) out[channels[i]] = clip_->evaluate(i, time_);
    return channels;
}

}  // namespace qb
