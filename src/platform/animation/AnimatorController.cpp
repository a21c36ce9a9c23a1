/*
 * Finds states, clips and parameters by a linear scan for an exact name, and derives the index
 * tables used during play from the loaded lists. The table build runs after those lists are
 * complete, and its steps are ordered: the exit summary reads the transition lists and trigger
 * masks made just before it.
 */
#include "platform/animation/AnimatorController.h"

namespace qb {

namespace {
template <class T>
std::int32_t findByName(const std::vector<T>& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<std::int32_t>(i);
    return -1;
}
}  // namespace

std::int32_t AnimatorController::findState(std::string_view name) const { return findByName(states_, name); }

std::int32_t AnimatorController::findClip(std::string_view name) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name() == name) return static_cast<std::int32_t>(i);
    return -1;
}

ParamId AnimatorController::findParam(std::string_view name) const { return {findByName(parameters_, name)}; }

void AnimatorController::buildTables() {
    channels_.clear();
    clipChannels_.assign(clips_.size(), {});
    for (std::size_t c = 0; c < clips_.size(); ++c) {
        for (const AnimationClip::Track& track : clips_[c].tracks()) {
            // Channels are numbered in first-seen order across clips: tracks (A, position), (B,
            // rotation) in clip 0 and (B, rotation) in clip 1 give lists {0, 1} and {1}.
            std::size_t ch = 0;
            while (ch < channels_.size() &&
                   !(channels_[ch].path == track.path && channels_[ch].property == track.property))
                ++ch;
            if (ch == channels_.size()) channels_.push_back({track.path, track.property});
            clipChannels_[c].push_back(static_cast<ChannelId>(ch));
        }
    }
    transitionOrder_.clear();
    transitionStart_.clear();
    for (std::size_t s = 0; s < states_.size(); ++s) {
        transitionStart_.push_back(static_cast<std::uint32_t>(transitionOrder_.size()));
        // With transitions 0 from this state, 1 from any and 2 from this state, the list becomes
        // 1, 0, 2.
        for (std::int32_t from : {kAnyState, static_cast<std::int32_t>(s)})
            for (std::size_t t = 0; t < transitions_.size(); ++t)
                if (transitions_[t].from == from) transitionOrder_.push_back(static_cast<std::uint32_t>(t));
    }
    transitionStart_.push_back(static_cast<std::uint32_t>(transitionOrder_.size()));
    triggersNeeded_.assign(transitions_.size(), 0);
    for (std::size_t t = 0; t < transitions_.size(); ++t)
        for (const Condition& c : transitions_[t].conditions)
            if (c.test == Test::triggerSet && c.param.index >= 0 && c.param.index < 64)
                triggersNeeded_[t] |= std::uint64_t{1} << c.param.index;
    stateExits_.assign(states_.size(), {});
    for (std::size_t s = 0; s < states_.size(); ++s)
        for (std::uint32_t t : transitionsFrom(static_cast<std::int32_t>(s))) {
            stateExits_[s].triggers |= triggersNeeded_[t];
            stateExits_[s].withoutTrigger = stateExits_[s].withoutTrigger || triggersNeeded_[t] == 0;
        }
}

}  // namespace qb
