#pragma once
// A model's animation state machine as data: parameters, states with clips, transitions. Immutable
// after load and shared by every AnimatorInstance that plays it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/TrackPose.h"

namespace qb {

struct JsonValue;  // a parsed document, seen only by readers (internal/JsonValue.h)

// Index of a parameter, resolved once from its name for the per-frame fast path.
struct ParamId {
    std::int32_t index = -1;
    bool valid() const { return index >= 0; }
    friend bool operator==(ParamId, ParamId) = default;
};

// Index of a distinct (path, property) pair animated by any clip of a controller.
using ChannelId = std::uint32_t;

class AnimatorController {
public:
    static constexpr std::int32_t kAnyState = -1;
    static constexpr std::int32_t kNoClip = -1;

    enum class ParamType : std::uint8_t { trigger, boolean, real };
    struct Parameter {
        std::string name;
        ParamType type = ParamType::trigger;
        float defaultValue = 0;  // bools and triggers: 0 or 1
    };
    struct State {
        std::string name;
        std::int32_t clip = kNoClip;
        float speed = 1;
        // A final state (a death, say) is left only by play(): no transition, not even from
        // `any`, leaves it, and triggers are dropped on entry and ignored while in it.
        bool final = false;
    };
    enum class Test : std::uint8_t { triggerSet, boolEquals, floatGreater, floatLess };
    struct Condition {
        ParamId param;
        Test test = Test::triggerSet;
        float value = 0;
    };
    struct Transition {
        std::int32_t from = kAnyState;
        std::int32_t to = 0;
        std::vector<Condition> conditions;
        float exitTime = -1;     // normalized time the source state must have reached; negative: none
        bool interrupts = true;  // false: waits until a non-looping source clip has reached its end
        bool toSelf = false;     // any-state transitions only: may restart the state it leads to
    };
    struct Channel {
        std::string path;
        TrackProperty property = TrackProperty::localPosition;
    };

    // Reads a controller document with its clips (docs/animation-format.md). Throws
    // AnimationDataError naming `sourceName`, the path inside the document and the problem.
    static AnimatorController fromJson(const JsonValue& document, std::string_view sourceName);

    std::span<const AnimationClip> clips() const { return clips_; }
    std::span<const Parameter> parameters() const { return parameters_; }
    std::span<const State> states() const { return states_; }
    std::span<const Transition> transitions() const { return transitions_; }
    std::span<const Channel> channels() const { return channels_; }
    std::int32_t defaultState() const { return defaultState_; }

    // -1 / invalid id when absent.
    std::int32_t findState(std::string_view name) const;
    std::int32_t findClip(std::string_view name) const;
    ParamId findParam(std::string_view name) const;

    // Transitions that may leave `state`, in the order they are tried: any-state ones first.
    std::span<const std::uint32_t> transitionsFrom(std::int32_t state) const {
        auto s = static_cast<std::size_t>(state);
        return std::span<const std::uint32_t>(transitionOrder_)
            .subspan(transitionStart_[s], transitionStart_[s + 1] - transitionStart_[s]);
    }
    // Bit i set when transition `index` waits for the trigger of parameter i (the first 64
    // parameters): a transition whose triggers are not all set is rejected from a mask test.
    std::uint64_t triggersNeeded(std::uint32_t index) const { return triggersNeeded_[index]; }
    // False when no transition from `state` can be taken with only the triggers in `triggersSet`
    // set (the same bits): each waits for a trigger that is not set. Most frames of an idle or
    // running model are told from this one test.
    bool mayLeave(std::int32_t state, std::uint64_t triggersSet) const {
        const StateExits& exits = stateExits_[static_cast<std::size_t>(state)];
        return exits.withoutTrigger || (exits.triggers & triggersSet) != 0;
    }
    // Channel of each track of a clip, by track index.
    std::span<const ChannelId> clipChannels(std::int32_t clip) const {
        return clipChannels_[static_cast<std::size_t>(clip)];
    }

private:
    AnimatorController() = default;
    // Derives the lookup tables once all data is in place.
    void buildTables();

    std::vector<AnimationClip> clips_;
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::int32_t defaultState_ = 0;

    std::vector<Channel> channels_;
    std::vector<std::vector<ChannelId>> clipChannels_;
    std::vector<std::uint32_t> transitionOrder_;
    std::vector<std::uint32_t> transitionStart_;  // per state, plus one end marker
    std::vector<std::uint64_t> triggersNeeded_;   // by transition
    struct StateExits {
        std::uint64_t triggers = 0;   // every trigger a transition from the state waits for
        bool withoutTrigger = false;  // a transition from it waits for none of the first 64
    };
    std::vector<StateExits> stateExits_;  // by state
};

}  // namespace qb
