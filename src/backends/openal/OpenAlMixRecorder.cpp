/*
 * Collects the game's mix in memory, a frame's worth per update. Voices play on a loopback device
 * that mixes only when asked, so a sound started before an update is heard in that update's
 * samples.
 */
#include "backends/openal/OpenAlMixRecorder.h"

#include <cmath>

namespace qb {

std::unique_ptr<OpenAlMixRecorder> OpenAlMixRecorder::create(double frameSeconds, const AudioLogFn& log,
                                                             int sampleRate) {
    std::unique_ptr<OpenAlAudioDevice> mixer = OpenAlAudioDevice::createLoopback(sampleRate, log);
    if (!mixer) return nullptr;
    return std::unique_ptr<OpenAlMixRecorder>(new OpenAlMixRecorder(std::move(mixer), frameSeconds, sampleRate));
}

OpenAlMixRecorder::OpenAlMixRecorder(std::unique_ptr<OpenAlAudioDevice> mixer, double frameSeconds, int sampleRate)
    : mixer_(std::move(mixer)), frameFrames_(frameSeconds * sampleRate) {
    mix_.channels = 2;
    mix_.sampleRate = sampleRate;
}

void OpenAlMixRecorder::update() {
    // Whole frames up to the end of this frame, so the file's length follows game time exactly.
    mixedUntil_ += frameFrames_;
    // At 44100 Hz and 1/64 s a frame is 689.0625 samples: the first update adds 689, the 16th adds
    // 690.
    const auto target = static_cast<std::size_t>(std::floor(mixedUntil_));
    const std::size_t have = mix_.frames();
    if (target > have) {
        // Resizing may move the samples, so the write position is taken afterwards.
        mix_.samples.resize(target * 2);
        mixer_->renderMix(mix_.samples.data() + have * 2, target - have);
    }
    mixer_->update();
}

}  // namespace qb
