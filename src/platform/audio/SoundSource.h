#pragma once
// Plays a named clip of the sound library; silent when the world has no audio system.
#include "platform/audio/AudioDevice.h"
#include "platform/core/TypeBuilder.h"

namespace qb {

class SoundSource : public Component {
    QB_COMPONENT(SoundSource)
public:
    AssetName clip;
    bool loop = false;
    float volume = 1;
    bool playOnEnable = false;

    static void describe(TypeBuilder<SoundSource>& t) {
        t.field("clip", &SoundSource::clip);
        t.field("loop", &SoundSource::loop);
        t.field("volume", &SoundSource::volume);
        t.field("playOnEnable", &SoundSource::playOnEnable);
        t.method("Play", &SoundSource::play);
        t.method("Stop", &SoundSource::stop);
    }

    // Plays from the start; a voice still playing is stopped first.
    void play();
    void stop();
    bool isPlaying() const;

    void onEnable() override {
        if (playOnEnable) play();
    }
    void onDisable() override { stop(); }
    // Makes the clip now rather than at the first play (which should not wait for it).
    void prepare() const;
    void onPrewarm() override { prepare(); }

    SoundSource() = default;
    SoundSource(const SoundSource& other)
        : Component(other),
          clip(other.clip),
          loop(other.loop),
          volume(other.volume),
          playOnEnable(other.playOnEnable) {}

private:
    VoiceId voice_ = VoiceId::none;
};

}  // namespace qb
