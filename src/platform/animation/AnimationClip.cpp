/*
 * Checks and prepares keyframes once, so that sampling can go straight to the keys. The
 * constructor refuses inconsistent tracks, sorts the events and works out the spans between
 * rotation keys; evaluate() and firstEventFrom() then rely on that order for their binary
 * searches.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <stdexcept>

namespace qb {

AnimationClip::AnimationClip(std::string name, float length, bool loop, std::vector<Track> tracks,
                             std::vector<Event> events)
    : name_(std::move(name)), length_(length), loop_(loop), tracks_(std::move(tracks)), events_(std::move(events)) {
    // Written as a negation so that a NaN length is refused too.
    if (!(length_ > 0)) throw std::invalid_argument("clip '" + name_ + "': length must be positive");
    for (const Track& t : tracks_) {
        std::size_t values = t.property == TrackProperty::localRotation ? t.rotations.size() : t.vectors.size();
        if (t.times.empty() || values != t.times.size() || !std::is_sorted(t.times.begin(), t.times.end()))
            throw std::invalid_argument("clip '" + name_ + "': track '" + t.path + "' has inconsistent keys");
    }
    // Events at the same time keep the order they were given in.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    // Sized for all tracks so that one index serves both lists; position and scale tracks keep an
    // empty entry.
    spans_.resize(tracks_.size());
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const std::vector<Quat>& keys = tracks_[i].rotations;
        if (tracks_[i].property != TrackProperty::localRotation) continue;
        for (std::size_t k = 0; k + 1 < keys.size(); ++k) spans_[i].push_back(slerpSpan(keys[k], keys[k + 1]));
    }
}

TrackPose AnimationClip::evaluate(std::size_t track, float time) const {
    const Track& t = tracks_[track];
    const bool rotation = t.property == TrackProperty::localRotation;
    const std::size_t last = t.times.size() - 1;
    TrackPose pose;
    auto key = [&](std::size_t k) {
        if (rotation)
            pose.rotation = t.rotations[k];
        else
            pose.vector = t.vectors[k];
        return pose;
    };
    // Also catches a NaN time, which gets the first key.
    if (!(time > t.times.front())) return key(0);
    if (time >= t.times[last]) return key(last);
    // times[k1] > time >= times[k1 - 1], so the span is never zero.
    std::size_t k1 = static_cast<std::size_t>(std::upper_bound(t.times.begin(), t.times.end(), time) - t.times.begin());
    std::size_t k0 = k1 - 1;
    // With keys at 0, 2 and 6, time 3 gives k1 = 2, k0 = 1 and u = 0.25.
    float u = (time - t.times[k0]) / (t.times[k1] - t.times[k0]);
    if (rotation)
        pose.rotation = slerp(t.rotations[k0], spans_[track][k0], u);
    else
        pose.vector = lerp(t.vectors[k0], t.vectors[k1], u);
    return pose;
}

// For events at 1, 2, 2 and 3, time 2 gives index 1 when inclusive and 3 when not. Past the last
// event the result is the event count.
std::size_t AnimationClip::firstEventFrom(float time, bool inclusive) const {
    auto it = inclusive ? std::lower_bound(events_.begin(), events_.end(), time,
                                           [](const Event& e, float t) { return e.time < t; })
                        : std::upper_bound(events_.begin(), events_.end(), time,
                                           [](float t, const Event& e) { return t < e.time; });
    return static_cast<std::size_t>(it - events_.begin());
}

}  // namespace qb
