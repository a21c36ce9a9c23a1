#pragma once
// Keyframed local transforms of an object and its children plus timed events; immutable shared data.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/TrackPose.h"
#include "platform/math/Math.h"

namespace qb {

class AnimationClip {
public:
    // One animated property of one object, addressed by its path below the animator's object
    // ("" is the animator's own object). Rotation keys are stored as quaternions.
    struct Track {
        std::string path;
        TrackProperty property = TrackProperty::localPosition;
        std::vector<float> times;     // non-decreasing
        std::vector<Vec3> vectors;    // position and scale keys
        std::vector<Quat> rotations;  // rotation keys
    };
    struct Event {
        float time = 0;
        std::string method;
        std::string argument;
    };

    // Throws std::invalid_argument on inconsistent tracks; events are ordered by time (stable).
    AnimationClip(std::string name, float length, bool loop, std::vector<Track> tracks, std::vector<Event> events);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    std::span<const Track> tracks() const { return tracks_; }
    std::span<const Event> events() const { return events_; }

    // Linear between keys (spherical for rotation), clamped to the first and last key.
    TrackPose evaluate(std::size_t track, float time) const;

    // Index of the first event at a time after `time` (or at it, when `inclusive`).
    std::size_t firstEventFrom(float time, bool inclusive) const;

private:
    std::string name_;
    float length_;
    bool loop_;
    std::vector<Track> tracks_;
    std::vector<std::vector<SlerpSpan>> spans_;  // by track: one per pair of rotation keys
    std::vector<Event> events_;
};

}  // namespace qb
