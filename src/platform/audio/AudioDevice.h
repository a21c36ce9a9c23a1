#pragma once
// What the engine needs from a machine's sound output: clips made from samples, and voices
// that play a clip once or in a loop. Backends implement it; the headless one records.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace qb {

enum class ClipId : uint32_t { none = 0 };
enum class VoiceId : uint32_t { none = 0 };

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Copies mono 16-bit samples into a clip; `name` is kept for logs and recordings.
    // Throws std::invalid_argument for no samples or a sample rate not above 0.
    virtual ClipId createClip(std::span<const int16_t> samples, int sampleRate, std::string_view name) = 0;
    // The same from samples made by `render` (a synthesiser call), at a time of the device's
    // choosing: a device that plays nothing never needs them. By default, at once.
    virtual ClipId createClipFrom(const std::function<std::vector<int16_t>()>& render, int sampleRate,
                                  std::string_view name) {
        std::vector<int16_t> samples = render();
        return createClip(samples, sampleRate, name);
    }
    // A clip in two channels: `stereo` makes interleaved samples (left, right), `mono` the same sound
    // in one. A device that plays one channel (the default) takes the mono samples, as
    // createClipFrom() does; a stereo one takes the pair, played as they are, unpositioned.
    using Render = std::function<std::vector<int16_t>()>;
    virtual ClipId createStereoClipFrom(const Render& stereo, const Render& mono, int sampleRate,
                                        std::string_view name) {
        (void)stereo;
        return createClipFrom(mono, sampleRate, name);
    }
    // For a device that plays nothing and only keeps time: a clip `sampleCount` samples long (per
    // channel), made without its samples, which such a device never needs. Throws as createClip()
    // does for no samples or no sample rate. Every device that plays returns ClipId::none (the
    // default), and the caller then makes the clip from samples.
    virtual ClipId createTimedClip(std::size_t sampleCount, int sampleRate, std::string_view name) {
        (void)sampleCount, (void)sampleRate, (void)name;
        return ClipId::none;
    }
    // Starts the clip from its beginning. VoiceId::none when the clip is unknown or no voice is free.
    virtual VoiceId play(ClipId clip, bool loop, float volume) = 0;
    // Stops a voice; a finished, stopped or unknown voice is left alone.
    virtual void stop(VoiceId voice) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    // Once per frame: lets the device reclaim finished voices.
    virtual void update() = 0;
    // The gain of everything the device plays (0 silent, 1 as played); voices keep playing.
    virtual void setMasterGain(float /*gain*/) {}
};

}  // namespace qb
