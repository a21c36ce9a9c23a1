/*
 * Plays a library sound through the world's audio device, keeping the id of the latest voice for
 * stop and isPlaying.
 */
#include "platform/audio/SoundSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/log/Log.h"

namespace qb {

void SoundSource::play() {
    AudioSystem* audio = world().system<AudioSystem>();
    if (!audio || clip.empty()) return;
    // Comes before the lookup, so an unknown name still silences the previous voice.
    stop();
    const AudioLibrary::Sound* sound = audio->library().find(clip.name);
    if (!sound) {
        world().log().print("no sound named '" + clip.name + "' on " + world().pathOf(gameObject()));
        return;
    }
    voice_ = audio->device().play(sound->clip, loop, volume);
}

void SoundSource::prepare() const {
    // Called for its effect on the library; the result is dropped.
    if (AudioSystem* audio = world().system<AudioSystem>(); audio && !clip.empty()) audio->library().find(clip.name);
}

void SoundSource::stop() {
    if (voice_ == VoiceId::none) return;
    if (AudioSystem* audio = world().system<AudioSystem>()) audio->device().stop(voice_);
    // Forgotten even without an audio system, so a second stop does nothing.
    voice_ = VoiceId::none;
}

bool SoundSource::isPlaying() const {
    AudioSystem* audio = world().system<AudioSystem>();
    return audio && voice_ != VoiceId::none && audio->device().isPlaying(voice_);
}

}  // namespace qb
