/*
 * Stands in front of the real audio device, noting clips and voices until open() and forwarding
 * calls afterwards. Callers hold only this class's numbers; each noted clip or voice carries the
 * real device's number in `real` once there is one. open() has to create the clips before it
 * starts the voices, because a voice is started with its clip's real number.
 */
#include "backends/web/DeferredAudioDevice.h"

#include <stdexcept>

#include "platform/audio/SilentAudioDevice.h"

namespace qb {

ClipId DeferredAudioDevice::createClip(std::span<const int16_t> samples, int sampleRate, std::string_view name) {
    // The same checks as every device, at the call rather than later at open().
    if (samples.empty()) throw std::invalid_argument("createClip: clip \"" + std::string(name) + "\" has no samples");
    // The caller's samples may be gone by the time open() renders the clip, so the function owns a
    // copy.
    std::vector<int16_t> copy(samples.begin(), samples.end());
    return createClipFrom([copy = std::move(copy)] { return copy; }, sampleRate, name);
}

ClipId DeferredAudioDevice::createClipFrom(const std::function<std::vector<int16_t>()>& render, int sampleRate,
                                           std::string_view name) {
    if (sampleRate <= 0)
        throw std::invalid_argument("createClip: clip \"" + std::string(name) + "\" has no sample rate");
    Clip clip{render, sampleRate, std::string(name)};
    // Once opened, the clip is made at once and its render function dropped, which frees any
    // samples it captured. The entry itself stays, as its position is the clip's number.
    if (inner_) {
        clip.real = inner_->createClipFrom(render, sampleRate, name);
        clip.render = nullptr;
    }
    clips_.push_back(std::move(clip));
    // The size after the push is the number: the first clip gets 1, and play() refuses 0.
    return static_cast<ClipId>(clips_.size());
}

ClipId DeferredAudioDevice::createStereoClipFrom(const Render& stereo, const Render& mono, int sampleRate,
                                                 std::string_view name) {
    if (sampleRate <= 0)
        throw std::invalid_argument("createClip: clip \"" + std::string(name) + "\" has no sample rate");
    Clip clip{mono, sampleRate, std::string(name)};
    // open() picks the stereo or mono call by whether this function is set.
    clip.stereo = stereo;
    if (inner_) {
        clip.real = inner_->createStereoClipFrom(stereo, mono, sampleRate, name);
        clip.render = nullptr;
        clip.stereo = nullptr;
    }
    clips_.push_back(std::move(clip));
    return static_cast<ClipId>(clips_.size());
}

VoiceId DeferredAudioDevice::play(ClipId clip, bool loop, float volume) {
    const auto index = static_cast<size_t>(clip);
    // With three clips, 1 to 3 are accepted and 0 or 4 start nothing.
    if (index == 0 || index > clips_.size()) return VoiceId::none;
    Voice voice{clip, loop, volume};
    if (inner_) {
        voice.real = inner_->play(clips_[index - 1].real, loop, volume);
        if (voice.real == VoiceId::none) return VoiceId::none;
    }
    // Numbers only count up, so the map's key order is the order of starting, which open() relies
    // on.
    VoiceId id{nextVoice_++};
    voices_.emplace(id, voice);
    return id;
}

void DeferredAudioDevice::stop(VoiceId voice) {
    auto it = voices_.find(voice);
    // Unknown, finished and already stopped voices are ignored.
    if (it == voices_.end()) return;
    if (inner_) inner_->stop(it->second.real);
    voices_.erase(it);
}

bool DeferredAudioDevice::isPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    return !inner_ || inner_->isPlaying(it->second.real);
}

void DeferredAudioDevice::update() {
    // Before open() no voice is dropped here, so even one that does not loop is still started by
    // open().
    if (!inner_) return;
    inner_->update();
    // Finished voices are forgotten, so the map holds only what plays.
    std::erase_if(voices_, [this](const auto& entry) { return !inner_->isPlaying(entry.second.real); });
}

void DeferredAudioDevice::open() {
    // A second pass would start every voice again, and the render functions are gone by then.
    if (inner_) return;
    inner_ = open_ ? open_() : nullptr;
    if (!inner_) inner_ = std::make_unique<SilentAudioDevice>();
    // Applied before the voices start, so none begins at the wrong loudness.
    if (masterGain_ != 1) inner_->setMasterGain(masterGain_);
    for (Clip& clip : clips_) {
        clip.real = clip.stereo ? inner_->createStereoClipFrom(clip.stereo, clip.render, clip.sampleRate, clip.name)
                                : inner_->createClipFrom(clip.render, clip.sampleRate, clip.name);
        clip.render = nullptr;
        clip.stereo = nullptr;
    }
    // In the order they were started; one the real device cannot play is dropped.
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& voice = it->second;
        // The index needs no check, since play() noted only voices with a valid clip. For a
        // dropped voice, the caller's number simply reads as not playing.
        voice.real = inner_->play(clips_[static_cast<size_t>(voice.clip) - 1].real, voice.loop, voice.volume);
        it = voice.real == VoiceId::none ? voices_.erase(it) : std::next(it);
    }
}

void DeferredAudioDevice::setMasterGain(float gain) {
    masterGain_ = gain;
    if (inner_) inner_->setMasterGain(gain);
}

}  // namespace qb
