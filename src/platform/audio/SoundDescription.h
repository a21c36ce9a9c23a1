#pragma once
// A sound as data: a synthesised effect (layers of swept tones and noise) or a tune (notes at a
// tempo, in one or more parts). The format is described in docs/sound-format.md.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qb {

struct JsonValue;  // a parsed document, seen only by readers (internal/JsonValue.h)

enum class Waveform { sine, square, triangle, saw, noise };

// Attack, decay and release in seconds; sustain is a level from 0 to 1.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.02f;
};

// Pitch wobble: `rate` cycles per second, `depth` in semitones either side.
struct Vibrato {
    float rate = 0.0f;
    float depth = 0.0f;
};

// One voice of an effect: a tone sweeping from `frequency` to `endFrequency`, starting `delay` seconds in.
struct SoundLayer {
    Waveform waveform = Waveform::sine;
    float frequency = 440.0f;
    float endFrequency = 440.0f;
    float delay = 0.0f;
    float duration = 0.1f;
    Envelope envelope;
    float volume = 1.0f;
    float pan = 0.0f;  // -1 left, 0 centre, 1 right
    std::optional<Vibrato> vibrato;
    uint32_t seed = 1;
};

// A note of a tune; frequency 0 is a rest.
struct TuneNote {
    float frequency = 0.0f;
    float beats = 1.0f;
};

// One line of a tune, played by one waveform with one envelope per note.
struct TunePart {
    Waveform waveform = Waveform::triangle;
    Envelope envelope;
    float volume = 1.0f;
    float pan = 0.0f;  // -1 left, 0 centre, 1 right
    std::optional<Vibrato> vibrato;
    uint32_t seed = 1;
    std::vector<TuneNote> notes;
};

struct SoundDescription {
    enum class Kind { effect, tune };

    Kind kind = Kind::effect;
    float volume = 1.0f;
    // Whether the sound is meant to repeat (menu music); the player of the clip decides.
    bool loop = false;
    std::vector<SoundLayer> layers;  // Effect
    float tempo = 120.0f;            // Tune: beats per minute
    std::vector<TunePart> parts;     // Tune

    // Whether a layer or part is panned off centre: the sound is then made in two channels.
    bool stereo() const;

    // Throws SoundFormatError naming `sourceName`, the JSON path and the problem.
    static SoundDescription fromJson(const JsonValue& document, std::string_view sourceName);
};

// Frequency in hertz of a note name such as "A4", "C#5" or "Bb2" (equal temperament, A4 = 440 Hz).
std::optional<float> noteFrequency(std::string_view name);

}  // namespace qb
