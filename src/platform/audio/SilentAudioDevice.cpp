/*
 * Hands out clip and voice ids without playing or keeping any samples; only looping voices are
 * remembered, so that isPlaying can report them until stop.
 */
#include "platform/audio/SilentAudioDevice.h"

#include <stdexcept>
#include <string>

namespace qb {

ClipId SilentAudioDevice::createClip(std::span<const int16_t> samples, int sampleRate, std::string_view name) {
    if (samples.empty() || sampleRate <= 0) {
        throw std::invalid_argument("createClip: clip \"" + std::string(name) + "\" has no samples or no sample rate");
    }
    return static_cast<ClipId>(++clipCount_);
}

ClipId SilentAudioDevice::createClipFrom(const std::function<std::vector<int16_t>()>&, int sampleRate,
                                         std::string_view name) {
    // The length goes unchecked here, as finding it would mean running the renderer.
    if (sampleRate <= 0)
        throw std::invalid_argument("createClip: clip \"" + std::string(name) + "\" has no sample rate");
    return static_cast<ClipId>(++clipCount_);
}

VoiceId SilentAudioDevice::play(ClipId clip, bool loop, float) {
    auto index = static_cast<uint32_t>(clip);
    // Ids start at 1: after two clips, 0 and 3 are refused and use up no voice id.
    if (index == 0 || index > clipCount_) return VoiceId::none;
    auto voice = static_cast<VoiceId>(nextVoice_++);
    if (loop) loops_.insert(voice);
    return voice;
}

}  // namespace qb
