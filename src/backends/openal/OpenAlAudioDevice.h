#pragma once
// The desktop (and web) audio device on OpenAL: one buffer per clip, a bounded pool of sources
// shared by all voices. Link with -lopenal.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace qb {

using AudioLogFn = std::function<void(std::string_view)>;

class OpenAlAudioDevice : public AudioDevice {
public:
    static constexpr std::size_t kMaxSources = 32;

    // Opens the default output; nullptr after one log line when the machine has none.
    static std::unique_ptr<OpenAlAudioDevice> create(const AudioLogFn& log);
    // Fades what still plays out (AudioFade::kSeconds) before closing the output, so quitting
    // does not end on a click.
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    ClipId createClip(std::span<const int16_t> samples, int sampleRate, std::string_view name) override;
    VoiceId play(ClipId clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void update() override;
    void setMasterGain(float gain) override;

private:
    struct Slot {
        unsigned source = 0;
        VoiceId voice = VoiceId::none;  // None when the source is free
    };

    OpenAlAudioDevice(void* device, void* context) : device_(device), context_(context) {}
    Slot* slotOf(VoiceId voice);
    const Slot* slotOf(VoiceId voice) const;
    bool sourcePlaying(unsigned source) const;

    void* device_;   // ALCdevice*, kept opaque so this header needs no OpenAL header
    void* context_;  // ALCcontext*
    std::vector<unsigned> buffers_;
    std::vector<Slot> slots_;
    uint32_t nextVoice_ = 1;
    float masterGain_ = 1;
};

// The factory the desktop entry point calls; on nullptr it falls back to SilentAudioDevice.
std::unique_ptr<AudioDevice> createOpenAlDevice(const AudioLogFn& log);

}  // namespace qb
