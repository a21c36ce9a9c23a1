#include "platform/audio/RecordingAudioDevice.h"

#include <stdexcept>

namespace qb {

ClipId RecordingAudioDevice::createClip(std::span<const int16_t> samples, int sampleRate, std::string_view name) {
    if (samples.empty() || sampleRate <= 0) {
        throw std::invalid_argument("createClip: clip \"" + std::string(name) + "\" has no samples or no sample rate");
    }
    clips_.push_back({std::string(name), static_cast<double>(samples.size()) / sampleRate});
    return static_cast<ClipId>(clips_.size());
}

VoiceId RecordingAudioDevice::play(ClipId clip, bool loop, float volume) {
    auto index = static_cast<std::size_t>(clip);
    if (index == 0 || index > clips_.size()) return VoiceId::none;
    const Clip& c = clips_[index - 1];
    auto voice = static_cast<VoiceId>(nextVoice_++);
    voices_[voice] = {clip, loop, volume, time_ + c.duration};
    events_.push_back({Event::Kind::play, voice, c.name, loop, volume, time_});
    return voice;
}

void RecordingAudioDevice::stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const Voice& v = it->second;
    events_.push_back(
        {Event::Kind::stop, voice, clips_[static_cast<std::size_t>(v.clip) - 1].name, v.loop, v.volume, time_});
    voices_.erase(it);
}

bool RecordingAudioDevice::isPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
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
