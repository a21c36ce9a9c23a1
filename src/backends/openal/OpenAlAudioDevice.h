#pragma once
// The desktop (and web) audio device on OpenAL: one buffer per clip, a bounded pool of sources
// shared by all voices. Link with -lopenal.
#include <cstdint>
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

    // The rate the device mixes at and the library makes its clips at, so OpenAL plays every clip
    // sample for sample and no resampler adds mirror images above the clips' band.
    static constexpr int kMixRate = 44100;

    // Opens the default output; nullptr after one log line when the machine has none.
    static std::unique_ptr<OpenAlAudioDevice> create(const AudioLogFn& log);
    // A device without an output: OpenAL mixes only when renderMix() asks, at `sampleRate`, in 16-bit
    // stereo, with no head-related filtering, so the same calls always give the same samples.
    // nullptr after one log line when the library cannot make one.
    static std::unique_ptr<OpenAlAudioDevice> createLoopback(int sampleRate, const AudioLogFn& log);
    // Fades what still plays out (AudioFade::kSeconds) before closing the output, so quitting
    // does not end on a click.
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    ClipId createClip(std::span<const int16_t> samples, int sampleRate, std::string_view name) override;
    // Renders the stereo samples at once and makes a two-channel buffer of them; its voices send
    // the left channel to the left speaker and the right to the right.
    ClipId createStereoClipFrom(const Render& stereo, const Render& mono, int sampleRate,
                                std::string_view name) override;
    VoiceId play(ClipId clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void update() override;
    void setMasterGain(float gain) override;

    // Loopback devices only: mixes the next `frames` frames (left, right) into `out`.
    void renderMix(int16_t* out, std::size_t frames);
    bool loopback() const { return loopback_; }

private:
    struct Slot {
        unsigned source = 0;
        VoiceId voice = VoiceId::none;  // None when the source is free
    };

    OpenAlAudioDevice(void* device, void* context, bool loopback);
    Slot* slotOf(VoiceId voice);
    const Slot* slotOf(VoiceId voice) const;
    bool sourcePlaying(unsigned source) const;

    void* device_;   // ALCdevice*, kept opaque so this header needs no OpenAL header
    void* context_;  // ALCcontext*
    bool loopback_;
    bool directChannels_ = false;  // AL_SOFT_direct_channels: stereo clips unpositioned
    void* render_ = nullptr;       // the loopback device's alcRenderSamplesSOFT
    ClipId addBuffer(std::span<const int16_t> samples, int channels, int sampleRate, std::string_view name);

    std::vector<unsigned> buffers_;
    std::vector<bool> stereo_;  // per buffer: two channels
    std::vector<Slot> slots_;
    uint32_t nextVoice_ = 1;
    float masterGain_ = 1;
};

// The factory the desktop entry point calls; on nullptr it falls back to SilentAudioDevice.
std::unique_ptr<AudioDevice> createOpenAlDevice(const AudioLogFn& log);

}  // namespace qb
