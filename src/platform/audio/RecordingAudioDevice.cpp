/*
 * Plays nothing but keeps a clock and a log: a clip is only a name and a length, and a voice that
 * does not loop ends when time_ reaches the end computed by play(). advance() moves time_, and
 * update() drops voices that have run out. Starts and stops go to events_, while a voice that runs
 * out leaves no event.
 */
#include "platform/audio/RecordingAudioDevice.h"

#include <algorithm>
#include <stdexcept>

namespace qb {

namespace {
// Voices playing at once that need no room made while the game runs.
constexpr size_t kVoicesWarm = 64;
}  // namespace

RecordingAudioDevice::RecordingAudioDevice() {
    events_.reserve(kKeptEvents);
    voices_.reserve(kVoicesWarm);
}

void RecordingAudioDevice::record(const Event& event) {
    if (events_.size() >= kKeptEvents) {
        // Half goes at once, so the costly shift to the front happens rarely instead of on each
        // new event.
        const size_t gone = events_.size() / 2;
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(gone));
        dropped_ += gone;
    }
    events_.push_back(event);
}

RecordingAudioDevice::Voices::const_iterator RecordingAudioDevice::findVoice(VoiceId voice) const {
    // Voice ids rise and are appended in play(), and erasing keeps the order, so a binary search
    // works.
    auto it = std::lower_bound(voices_.begin(), voices_.end(), voice,
                               [](const auto& entry, VoiceId id) { return entry.first < id; });
    return it != voices_.end() && it->first == voice ? it : voices_.end();
}

ClipId RecordingAudioDevice::createClip(std::span<const int16_t> samples, int sampleRate, std::string_view name) {
    return createTimedClip(samples.size(), sampleRate, name);
}

ClipId RecordingAudioDevice::createTimedClip(std::size_t sampleCount, int sampleRate, std::string_view name) {
    if (sampleCount == 0 || sampleRate <= 0) {
        throw std::invalid_argument("createClip: clip \"" + std::string(name) + "\" has no samples or no sample rate");
    }
    clips_.push_back({std::string(name), static_cast<double>(sampleCount) / sampleRate});
    // The first clip gets id 1, leaving 0 for ClipId::none; play() takes the 1 off again.
    return static_cast<ClipId>(clips_.size());
}

VoiceId RecordingAudioDevice::play(ClipId clip, bool loop, float volume) {
    auto index = static_cast<std::size_t>(clip);
    if (index == 0 || index > clips_.size()) return VoiceId::none;
    const Clip& c = clips_[index - 1];
    auto voice = static_cast<VoiceId>(nextVoice_++);
    voices_.emplace_back(voice, Voice{clip, loop, volume, time_ + c.duration});
    record({Event::Kind::play, voice, c.name, loop, volume, time_});
    return voice;
}

void RecordingAudioDevice::stop(VoiceId voice) {
    auto it = findVoice(voice);
    if (it == voices_.end()) return;
    // Copied, as the erase invalidates the iterator.
    const Voice v = it->second;
    voices_.erase(it);
    record({Event::Kind::stop, voice, clips_[static_cast<std::size_t>(v.clip) - 1].name, v.loop, v.volume, time_});
}

bool RecordingAudioDevice::isPlaying(VoiceId voice) const {
    auto it = findVoice(voice);
    // A voice past its end may still be listed until the next update().
    return it != voices_.end() && (it->second.loop || time_ < it->second.end);
}

void RecordingAudioDevice::update() {
    std::erase_if(voices_, [this](const auto& entry) { return !entry.second.loop && time_ >= entry.second.end; });
}

void RecordingAudioDevice::advance(double seconds) {
    if (seconds > 0) time_ += seconds;
    update();
}

}  // namespace qb
