#pragma once
// Connects sound sources to the audio device and the library of synthesised clips.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/core/World.h"

namespace qb {

class AudioSystem : public WorldSystem {
public:
    AudioSystem(AudioDevice& device, AudioLibrary& library) : device_(device), library_(library) {}
    void animate(World&, float) override { device_.update(); }
    AudioDevice& device() { return device_; }
    AudioLibrary& library() { return library_; }

private:
    AudioDevice& device_;
    AudioLibrary& library_;
};

}  // namespace qb
