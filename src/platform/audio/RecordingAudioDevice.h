#pragma once
// The headless backend's audio device: plays nothing and records every play and stop, with a
// device clock that tests and the control protocol advance, so one-shots end deterministically.
// It keeps the latest events only (a headless run plays for as long as it is left running), and
// playing allocates nothing once its lists are as long as they get.
#include <deque>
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
        std::string_view clip;  // the clip's name, valid for the device's life
        bool loop;
        float volume;
        double time;  // device time in seconds
    };

    // The events kept: the oldest half goes when more have been recorded.
    static constexpr size_t kKeptEvents = 1024;

    RecordingAudioDevice();

    ClipId createClip(std::span<const int16_t> samples, int sampleRate, std::string_view name) override;
    // Only the length counts here: clips are never synthesised.
    ClipId createTimedClip(std::size_t sampleCount, int sampleRate, std::string_view name) override;
    VoiceId play(ClipId clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void update() override;
    void setMasterGain(float gain) override { masterGain_ = gain; }
    float masterGain() const { return masterGain_; }

    // Moves device time on; one-shots whose clip has run out stop playing.
    void advance(double seconds);
    double time() const { return time_; }

    // The latest events, oldest first: at most kKeptEvents, all of them since the last
    // clearEvents() unless more were recorded (droppedEvents() says how many went).
    const std::vector<Event>& events() const { return events_; }
    void clearEvents() {
        events_.clear();
        dropped_ = 0;
    }
    size_t droppedEvents() const { return dropped_; }
    // How many times `clip` was started among the kept events.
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

    using Voices = std::vector<std::pair<VoiceId, Voice>>;

    void record(const Event& event);
    // The playing voice of that id, or end().
    Voices::const_iterator findVoice(VoiceId voice) const;

    std::deque<Clip> clips_;  // a deque: the events name clips by views of their names
    // Playing voices only, by id; ids only grow, so appending keeps the order.
    Voices voices_;
    std::vector<Event> events_;
    size_t dropped_ = 0;
    uint32_t nextVoice_ = 1;
    double time_ = 0.0;
    float masterGain_ = 1;
};

}  // namespace qb
