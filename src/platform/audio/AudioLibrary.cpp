/*
 * Turns a folder of JSON sound descriptions into clips in two stages. loadFolder() parses the
 * files and stores the descriptions without touching the device; find() later computes a sound's
 * length and asks the device for a clip, first by length alone, then from render functions.
 * ClipId::none in an entry means the second stage is still to come; once a clip exists, later
 * finds return the entry as it is.
 */
#include "platform/audio/AudioLibrary.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/audio/SoundFormatError.h"
#include "platform/audio/Synth.h"
#include "platform/core/internal/JsonValue.h"
#include "platform/text/FileText.h"

namespace qb {

AudioLibrary::AudioLibrary(AudioDevice& device, int sampleRate) : device_(device), sampleRate_(sampleRate) {
    if (sampleRate <= 0) throw std::invalid_argument("AudioLibrary: sample rate must be above 0");
}

void AudioLibrary::loadFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    // With an error code, a path that cannot be examined reads as no folder and gets the same
    // message, instead of a filesystem_error.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw std::runtime_error("sound folder not found: " + folder.string());

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Sorted, so clips are made in the same order on every machine.
    std::sort(files.begin(), files.end());

    std::vector<std::pair<std::string, SoundDescription>> loaded;
    for (const fs::path& file : files) {
        std::string source = file.filename().string();
        std::string name = file.stem().string();
        // Stems within one folder differ, as the extension is the same, so this catches a name
        // from an earlier loadFolder() call.
        if (sounds_.contains(name))
            throw std::runtime_error(source + ": a sound named \"" + name + "\" is already loaded");
        std::optional<std::string> text = readFileText(file);
        if (!text) throw SoundFormatError(source, "", "cannot be opened");
        nlohmann::json json;
        try {
            json = nlohmann::json::parse(*text);
        } catch (const nlohmann::json::exception& e) {
            // A syntax error, or a number beyond any real (1e400).
            throw SoundFormatError(source, "", std::string("not valid JSON: ") + e.what());
        }
        loaded.emplace_back(name, SoundDescription::fromJson(json, source));
    }

    for (auto& [name, description] : loaded) sounds_.emplace(name, Sound{std::move(description), ClipId::none, 0});
}

const AudioLibrary::Sound* AudioLibrary::find(std::string_view name) const {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) return nullptr;
    Sound& sound = it->second;
    if (sound.clip == ClipId::none) {
        const int rate = sampleRate_;
        const std::size_t samples = Synth::sampleCount(sound.description, rate);
        // 22050 samples at a rate of 44100 give 0.5 s.
        sound.duration = static_cast<double>(samples) / rate;
        // A device that only keeps time takes the length: nothing is synthesised for it.
        sound.clip = device_.createTimedClip(samples, rate, it->first);
        if (sound.clip != ClipId::none) return &sound;
        // The device may keep the function and call it after find() has returned, so it owns
        // copies of the description and the rate and refers to nothing here.
        auto mono = [description = sound.description, rate] { return Synth::render(description, rate); };
        if (sound.description.stereo()) {
            auto stereo = [description = sound.description, rate] { return Synth::renderStereo(description, rate); };
            sound.clip = device_.createStereoClipFrom(stereo, mono, rate, it->first);
        } else {
            sound.clip = device_.createClipFrom(mono, rate, it->first);
        }
    }
    return &sound;
}

std::vector<std::string> AudioLibrary::names() const {
    std::vector<std::string> result;
    for (const auto& entry : sounds_) result.push_back(entry.first);
    return result;
}

}  // namespace qb
