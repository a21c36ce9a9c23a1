#pragma once
// The fallback when a machine has no sound output: accepts clips and voices and plays nothing.
// With no clock behind it, a looping voice counts as playing until stopped and a one-shot as
// already finished.
#include <set>

#include "platform/audio/AudioDevice.h"

namespace qb {

class SilentAudioDevice : public AudioDevice {
public:
    ClipId createClip(std::span<const int16_t> samples, int sampleRate, std::string_view name) override;
    // Nothing is heard, so nothing is synthesised.
    ClipId createClipFrom(const std::function<std::vector<int16_t>()>& render, int sampleRate,
                          std::string_view name) override;
    VoiceId play(ClipId clip, bool loop, float volume) override;
    void stop(VoiceId voice) override { loops_.erase(voice); }
    bool isPlaying(VoiceId voice) const override { return loops_.contains(voice); }
    void update() override {}

private:
    uint32_t clipCount_ = 0;
    uint32_t nextVoice_ = 1;
    std::set<VoiceId> loops_;
};

}  // namespace qb
