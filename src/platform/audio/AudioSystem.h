#pragma once
// Connects sound sources to the audio device and the library of synthesised clips, and fades
// all sound out when the application goes to the background and in again when it comes back.
// Register it as a pause listener of its world for the fades.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFade.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/core/World.h"

namespace qb {

class AudioSystem : public WorldSystem, public PauseListener {
public:
    AudioSystem(AudioDevice& device, AudioLibrary& library) : device_(device), library_(library) {}
    // The fade runs on real time: a video that stops the game's clock does not hold it.
    void animate(World& world, float) override {
        if (fade_.running()) device_.setMasterGain(fade_.advance(world.time().unscaledDeltaTime));
        device_.update();
    }
    void onApplicationPause(bool paused) override { fade_.fadeTo(paused ? 0.0f : 1.0f); }
    AudioDevice& device() { return device_; }
    AudioLibrary& library() { return library_; }
    float masterGain() const { return fade_.gain(); }

private:
    AudioDevice& device_;
    AudioLibrary& library_;
    AudioFade fade_;
};

}  // namespace qb
