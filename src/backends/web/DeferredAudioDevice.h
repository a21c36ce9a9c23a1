#pragma once
// Sound in the page starts once the menu is drawn: the browser keeps it silent until the
// player's first gesture anyway, and opening the output and synthesising the clips would
// otherwise hold up the first picture. Until then clips and voices are only noted; open() makes
// the real device, creates the noted clips in order and starts the voices still wanted, so the
// game sees one device throughout (its own clip and voice numbers, mapped to the real ones).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace qb {

class DeferredAudioDevice : public AudioDevice {
public:
    using Opener = std::function<std::unique_ptr<AudioDevice>()>;
    // `open` makes the real device; a null result falls back to silence.
    explicit DeferredAudioDevice(Opener open) : open_(std::move(open)) {}

    // Makes the real device and hands it everything noted so far; later calls do nothing.
    void open();
    bool opened() const { return inner_ != nullptr; }

    ClipId createClip(std::span<const int16_t> samples, int sampleRate, std::string_view name) override;
    ClipId createClipFrom(const std::function<std::vector<int16_t>()>& render, int sampleRate,
                          std::string_view name) override;
    ClipId createStereoClipFrom(const Render& stereo, const Render& mono, int sampleRate,
                                std::string_view name) override;
    // Before open() a voice counts as playing until stopped, as on an output the browser holds
    // silent; after it, the real device says.
    VoiceId play(ClipId clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void update() override;
    // Kept until open() and handed on then.
    void setMasterGain(float gain) override;

private:
    struct Clip {
        std::function<std::vector<int16_t>()> render;  // until open(); the mono samples of a stereo clip
        int sampleRate = 0;
        std::string name;
        ClipId real = ClipId::none;
        std::function<std::vector<int16_t>()> stereo;  // until open(); a stereo clip's two channels
    };
    struct Voice {
        ClipId clip;
        bool loop;
        float volume;
        VoiceId real = VoiceId::none;
    };

    Opener open_;
    std::unique_ptr<AudioDevice> inner_;
    std::vector<Clip> clips_;          // ClipId n is clips_[n - 1]
    std::map<VoiceId, Voice> voices_;  // wanted voices; after open() only the playing ones
    uint32_t nextVoice_ = 1;
    float masterGain_ = 1;
};

}  // namespace qb
