#pragma once
// Every sound description of a folder, rendered once into clips on a device and found by name
// (the file name without ".json").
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
        ClipId clip;
        double duration;  // seconds
    };

    explicit AudioLibrary(AudioDevice& device, int sampleRate = kDefaultSampleRate);

    // Loads every *.json in `folder`. All files are read before any clip is made, so a bad file
    // (SoundFormatError naming it) or a name already loaded (std::runtime_error) adds nothing.
    void loadFolder(const std::filesystem::path& folder);

    // nullptr when no sound has that name. Pointers stay valid for the library's lifetime.
    const Sound* find(std::string_view name) const;
    std::vector<std::string> names() const;
    int sampleRate() const { return sampleRate_; }

private:
    AudioDevice& device_;
    int sampleRate_;
    std::map<std::string, Sound, std::less<>> sounds_;
};

}  // namespace qb
