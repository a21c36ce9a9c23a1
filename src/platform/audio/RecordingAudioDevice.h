#pragma once
// The headless backend's audio device: plays nothing and records every play and stop, with a
// device clock that tests and the control protocol advance, so one-shots end deterministically.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace qb {

class RecordingAudioDevice : public AudioDevice {
public:
    struct Event {
        enum class Kind { play, stop };
        Kind kind;
        VoiceId voice;
        std::string clip;
        bool loop;
        float volume;
        double time;  // device time in seconds
    };

    ClipId createClip(std::span<const int16_t> samples, int sampleRate, std::string_view name) override;
    VoiceId play(ClipId clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void update() override;
    void setMasterGain(float gain) override { masterGain_ = gain; }
    float masterGain() const { return masterGain_; }

    // Moves device time on; one-shots whose clip has run out stop playing.
    void advance(double seconds);
    double time() const { return time_; }

    const std::vector<Event>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // How many times `clip` was started since the last clearEvents().
    size_t playCount(std::string_view clip) const {
        size_t n = 0;
        for (const Event& e : events_) n += e.kind == Event::Kind::play && e.clip == clip;
        return n;
    }

private:
    struct Clip {
        std::string name;
        double duration;
    };
    struct Voice {
        ClipId clip;
        bool loop;
        float volume;
        double end;  // device time at which a one-shot finishes
    };

    std::vector<Clip> clips_;
    std::map<VoiceId, Voice> voices_;  // playing voices only
    std::vector<Event> events_;
    uint32_t nextVoice_ = 1;
    double time_ = 0.0;
    float masterGain_ = 1;
};

}  // namespace qb
