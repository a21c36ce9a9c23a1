#pragma once
// Every sound description of a folder, found by name (the file name without ".json"). A sound is
// made into a clip on the device the first time it is asked for, so starting the game (and every
// test world) does not wait for the synthesiser; the device renders the samples when it needs
// them (a silent device never does).
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundDescription.h"

namespace qb {

class AudioLibrary {
public:
    static constexpr int kDefaultSampleRate = 44100;

    struct Sound {
        SoundDescription description;
        ClipId clip = ClipId::none;
        double duration = 0;  // seconds
    };

    explicit AudioLibrary(AudioDevice& device, int sampleRate = kDefaultSampleRate);

    // Loads every *.json in `folder`. All files are read before any clip is made, so a bad file
    // (SoundFormatError naming it) or a name already loaded (std::runtime_error) adds nothing.
    void loadFolder(const std::filesystem::path& folder);

    // nullptr when no sound has that name; renders the clip on first use. Pointers stay valid
    // for the library's lifetime.
    const Sound* find(std::string_view name) const;
    std::vector<std::string> names() const;
    int sampleRate() const { return sampleRate_; }

private:
    AudioDevice& device_;
    int sampleRate_;
    // Clips are made on first use; the map's values are filled in by find().
    mutable std::map<std::string, Sound, std::less<>> sounds_;
};

}  // namespace qb
