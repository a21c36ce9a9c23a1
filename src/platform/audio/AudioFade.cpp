/*
 * Ramps a gain: fadeTo() sets the ends and the length, and each advance() moves elapsed_ and
 * evaluates the curve.
 */
#include "platform/audio/AudioFade.h"

#include <algorithm>

namespace qb {

float AudioFade::gainAt(float from, float to, float seconds, float t) {
    if (seconds <= 0 || t >= seconds) return to;
    if (t <= 0) return from;
    float x = t / seconds;
    float s = x * x * (3 - 2 * x);
    return from + (to - from) * s;
}

void AudioFade::fadeTo(float target, float seconds) {
    from_ = gain_;
    to_ = std::clamp(target, 0.0f, 1.0f);
    seconds_ = std::max(seconds, 0.0f);
    elapsed_ = 0;
    // A ramp of no length never counts as running, so advance() would leave the old gain in place.
    if (seconds_ == 0) gain_ = to_;
}

float AudioFade::advance(float dt) {
    if (!running()) return gain_;
    elapsed_ = std::min(elapsed_ + std::max(dt, 0.0f), seconds_);
    gain_ = gainAt(from_, to_, seconds_, elapsed_);
    return gain_;
}

}  // namespace qb
