#pragma once
// Renders a SoundDescription to 16-bit samples, mono or stereo; the same description always gives
// the same samples.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/SoundDescription.h"

namespace qb {

class Synth {
public:
    // Attacks and releases shorter than this are lengthened to it, so no sound starts or ends with a click.
    static constexpr double kMinFadeSeconds = 0.002;

    // Throws std::invalid_argument when sampleRate is not above 0. One channel: pans are ignored,
    // every layer and part sounds in the middle.
    static std::vector<int16_t> render(const SoundDescription& sound, int sampleRate);
    // Two channels interleaved (left, right), each layer and part placed by its pan with equal
    // power (0.71 of its level in each channel in the middle); twice as many samples as render().
    static std::vector<int16_t> renderStereo(const SoundDescription& sound, int sampleRate);
    // How many samples render() makes (frames of renderStereo()), without making them.
    static std::size_t sampleCount(const SoundDescription& sound, int sampleRate);
};

}  // namespace qb
