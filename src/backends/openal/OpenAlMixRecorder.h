#pragma once
// The game's sound as a player would hear it, written to a wave file instead of a speaker:
// OpenAL mixes into memory (a loopback device) one fixed frame of samples at each update(),
// so a headless run at a fixed frame time always records the same file.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/openal/OpenAlAudioDevice.h"
#include "platform/audio/WaveFile.h"

namespace qb {

class OpenAlMixRecorder : public AudioDevice {
public:
    // nullptr after one log line when OpenAL cannot mix to memory.
    static std::unique_ptr<OpenAlMixRecorder> create(double frameSeconds, const AudioLogFn& log,
                                                     int sampleRate = OpenAlAudioDevice::kMixRate);

    ClipId createClip(std::span<const int16_t> samples, int sampleRate, std::string_view name) override {
        return mixer_->createClip(samples, sampleRate, name);
    }
    ClipId createStereoClipFrom(const Render& stereo, const Render& mono, int sampleRate,
                                std::string_view name) override {
        return mixer_->createStereoClipFrom(stereo, mono, sampleRate, name);
    }
    VoiceId play(ClipId clip, bool loop, float volume) override { return mixer_->play(clip, loop, volume); }
    void stop(VoiceId voice) override { mixer_->stop(voice); }
    bool isPlaying(VoiceId voice) const override { return mixer_->isPlaying(voice); }
    // Once per frame: mixes the frame's samples, then reclaims the voices that have finished.
    void update() override;
    void setMasterGain(float gain) override { mixer_->setMasterGain(gain); }

    // What has been mixed so far: 16-bit stereo.
    const WaveData& mix() const { return mix_; }
    bool write(const std::filesystem::path& path, std::string& error) const { return writeWaveFile(path, mix_, error); }

private:
    OpenAlMixRecorder(std::unique_ptr<OpenAlAudioDevice> mixer, double frameSeconds, int sampleRate);

    std::unique_ptr<OpenAlAudioDevice> mixer_;
    double frameFrames_;     // samples per channel in one frame, a fraction in general
    double mixedUntil_ = 0;  // frames owed so far, fractions carried to the next update
    WaveData mix_;
};

}  // namespace qb
