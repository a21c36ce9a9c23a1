#pragma once
// Renders a SoundDescription to mono 16-bit samples; the same description always gives the same samples.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/SoundDescription.h"

namespace qb {

class Synth {
public:
    // Attacks and releases shorter than this are lengthened to it, so no sound starts or ends with a click.
    static constexpr double kMinFadeSeconds = 0.002;

    // Throws std::invalid_argument when sampleRate is not above 0.
    static std::vector<int16_t> render(const SoundDescription& sound, int sampleRate);
    // How many samples render() makes, without making them.
    static std::size_t sampleCount(const SoundDescription& sound, int sampleRate);
};

}  // namespace qb
