/*
 * Turns a parsed JSON document into a range-checked SoundDescription, throwing SoundFormatError at
 * the first problem found. fromJson looks at the kind first, then walks the layers or the parts,
 * giving each object a Reader that carries its own path for error messages. Unknown keys are
 * refused, and absent optional keys take defaults. Note strings go through parseNote and
 * noteFrequency, which return nothing for bad text instead of throwing, so that readPart can
 * report the path of the entry.
 */
#include "platform/audio/SoundDescription.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio/SoundFormatError.h"
#include "platform/core/internal/JsonValue.h"
#include "platform/text/NumberText.h"

namespace qb {

namespace {

// Longest sound accepted, so a typo in a duration cannot ask for gigabytes of samples.
constexpr double kMaxSeconds = 300.0;
constexpr double kMaxFrequency = 20000.0;

// Reads one JSON object and knows its own JSON pointer, so every error can name where it is.
class Reader {
public:
    // Holds the JSON by reference and the source name as a view, so both must outlive the reader;
    // only the path is its own copy.
    Reader(const nlohmann::json& json, std::string_view source, std::string path)
        : json_(json), source_(source), path_(std::move(path)) {
        if (!json_.is_object()) fail(path_, "expected an object");
    }

    // Being noreturn, this lets callers use a value straight after its check, and lets
    // readWaveform end without a return.
    [[noreturn]] void fail(const std::string& path, std::string_view problem) const {
        throw SoundFormatError(source_, path, problem);
    }

    std::string pathOf(std::string_view key) const { return path_ + "/" + std::string(key); }

    // Rejects keys outside `known`, so a misspelt key is an error rather than a silent default.
    void onlyKeys(std::initializer_list<std::string_view> known) const {
        for (const auto& item : json_.items()) {
            bool found = false;
            for (std::string_view k : known) found = found || item.key() == k;
            if (!found) fail(pathOf(item.key()), "unknown key");
        }
    }

    bool has(std::string_view key) const { return json_.contains(key); }

    const nlohmann::json& at(std::string_view key) const {
        auto it = json_.find(key);
        if (it == json_.end()) fail(pathOf(key), "missing");
        return *it;
    }

    Reader child(std::string_view key) const { return Reader(at(key), source_, pathOf(key)); }

    float number(std::string_view key, double low, double high) const {
        const auto& v = at(key);
        if (!v.is_number()) fail(pathOf(key), "expected a number");
        double d = v.get<double>();
        // Both bounds are allowed. The test is negated so that a NaN, which fails both
        // comparisons, is refused too.
        if (!(d >= low && d <= high)) {
            fail(pathOf(key), "out of range (" + shortest(low) + " to " + shortest(high) + ")");
        }
        return static_cast<float>(d);
    }

    // A number that must be above zero.
    float positive(std::string_view key, double high) const {
        float f = number(key, 0.0, high);
        // Tested again after narrowing to float: 1e-60 is above 0 as a double but becomes 0 as a
        // float, and is refused here.
        if (!(f > 0.0f)) fail(pathOf(key), "must be above 0");
        return f;
    }

    // The fallback applies only when the key is absent; a null or a string under the key is still
    // an error.
    float number(std::string_view key, double low, double high, float fallback) const {
        return has(key) ? number(key, low, high) : fallback;
    }

    bool boolean(std::string_view key, bool fallback) const {
        if (!has(key)) return fallback;
        const auto& v = at(key);
        if (!v.is_boolean()) fail(pathOf(key), "expected true or false");
        return v.get<bool>();
    }

    std::string string(std::string_view key) const {
        const auto& v = at(key);
        if (!v.is_string()) fail(pathOf(key), "expected a string");
        return v.get<std::string>();
    }

    uint32_t seed(uint32_t fallback) const {
        if (!has("seed")) return fallback;
        const auto& v = at("seed");
        // Compared in 64 bits before narrowing, so 4294967296 is refused rather than wrapping
        // round to 0. Negative and fractional numbers fail the first test.
        if (!v.is_number_unsigned() || v.get<uint64_t>() > UINT32_MAX) {
            fail(pathOf("seed"), "expected a whole number from 0 to 4294967295");
        }
        return static_cast<uint32_t>(v.get<uint64_t>());
    }

    // A non-empty array under `key`.
    const nlohmann::json& list(std::string_view key) const {
        const auto& v = at(key);
        if (!v.is_array()) fail(pathOf(key), "expected an array");
        if (v.empty()) fail(pathOf(key), "must not be empty");
        return v;
    }

    const std::string& path() const { return path_; }
    std::string_view source() const { return source_; }

private:
    static std::string shortest(double d) { return printDouble(d); }

    const nlohmann::json& json_;
    std::string_view source_;
    std::string path_;
};

Waveform readWaveform(const Reader& r) {
    std::string name = r.string("waveform");
    if (name == "sine") return Waveform::sine;
    if (name == "square") return Waveform::square;
    if (name == "triangle") return Waveform::triangle;
    if (name == "saw") return Waveform::saw;
    if (name == "noise") return Waveform::noise;
    r.fail(r.pathOf("waveform"), "unknown waveform \"" + name + "\" (sine, square, triangle, saw or noise)");
}

Envelope readEnvelope(const Reader& parent) {
    // The struct's own defaults serve as fallbacks, so an envelope giving only an attack of 0.1
    // still has a release of 0.02.
    Envelope e;
    if (!parent.has("envelope")) return e;
    Reader r = parent.child("envelope");
    r.onlyKeys({"attack", "decay", "sustain", "release"});
    e.attack = r.number("attack", 0.0, kMaxSeconds, e.attack);
    e.decay = r.number("decay", 0.0, kMaxSeconds, e.decay);
    e.sustain = r.number("sustain", 0.0, 1.0, e.sustain);
    e.release = r.number("release", 0.0, kMaxSeconds, e.release);
    return e;
}

std::optional<Vibrato> readVibrato(const Reader& parent) {
    if (!parent.has("vibrato")) return std::nullopt;
    Reader r = parent.child("vibrato");
    r.onlyKeys({"rate", "depth"});
    // Once the object is present both keys are required. Braces evaluate in order, so a missing
    // rate is reported before a missing depth.
    return Vibrato{r.number("rate", 0.0, 100.0), r.number("depth", 0.0, 12.0)};
}

SoundLayer readLayer(const Reader& r, uint32_t index) {
    r.onlyKeys(
        {"waveform", "frequency", "endFrequency", "delay", "duration", "envelope", "volume", "pan", "vibrato", "seed"});
    SoundLayer layer;
    layer.waveform = readWaveform(r);
    layer.frequency = r.positive("frequency", kMaxFrequency);
    // Without an end frequency the layer holds its pitch; the struct's default of 440 would make
    // it sweep there.
    layer.endFrequency = r.has("endFrequency") ? r.positive("endFrequency", kMaxFrequency) : layer.frequency;
    layer.delay = r.number("delay", 0.0, kMaxSeconds, 0.0f);
    layer.duration = r.positive("duration", kMaxSeconds);
    // Each value may pass its own limit while the sum does not: a delay of 200 and a duration of
    // 150 would end at 350 seconds.
    if (static_cast<double>(layer.delay) + layer.duration > kMaxSeconds) {
        r.fail(r.pathOf("duration"), "delay and duration together exceed 300 seconds");
    }
    layer.envelope = readEnvelope(r);
    layer.volume = r.number("volume", 0.0, 1.0, 1.0f);
    layer.pan = r.number("pan", -1.0, 1.0, 0.0f);
    layer.vibrato = readVibrato(r);
    // The default seed follows the position, 1 for the first layer and 2 for the second, so noise
    // layers without seeds don't repeat one another. Reordering such layers changes their noise.
    layer.seed = r.seed(index + 1);
    return layer;
}

// "C#4", "Bb2:0.5", "-:2" (a rest); beats default to 1.
std::optional<TuneNote> parseNote(std::string_view token) {
    TuneNote note;
    std::string_view name = token;
    // "Bb2:0.5" splits into the name "Bb2" and 0.5 beats; without a colon the whole token is the
    // name.
    if (auto colon = token.find(':'); colon != std::string_view::npos) {
        name = token.substr(0, colon);
        std::string_view beats = token.substr(colon + 1);
        std::optional<double> b = parseDouble(beats);
        if (!b || !(*b > 0.0) || *b > 1000.0) return std::nullopt;
        note.beats = static_cast<float>(*b);
    }
    // A rest keeps the default frequency of 0, which the synth skips while still counting its
    // beats.
    if (name == "-") return note;
    auto f = noteFrequency(name);
    if (!f) return std::nullopt;
    note.frequency = *f;
    return note;
}

TunePart readPart(const Reader& r, uint32_t index) {
    r.onlyKeys({"waveform", "envelope", "volume", "pan", "vibrato", "seed", "notes"});
    TunePart part;
    part.waveform = readWaveform(r);
    part.envelope = readEnvelope(r);
    part.volume = r.number("volume", 0.0, 1.0, 1.0f);
    part.pan = r.number("pan", -1.0, 1.0, 0.0f);
    part.vibrato = readVibrato(r);
    part.seed = r.seed(index + 1);
    const auto& notes = r.list("notes");
    for (std::size_t i = 0; i < notes.size(); ++i) {
        std::string path = r.pathOf("notes") + "/" + std::to_string(i);
        if (!notes[i].is_string()) r.fail(path, "expected a note string such as \"C4\", \"F#3:0.5\" or \"-:2\"");
        // The string is borrowed from the document, which the type check above makes valid;
        // parseNote keeps no view of it.
        auto note = parseNote(notes[i].get_ref<const std::string&>());
        if (!note) {
            r.fail(path, "bad note \"" + notes[i].get<std::string>() +
                             "\" (a name A to G, optional # or b, octave 0 to 8, or - for a rest; optional :beats)");
        }
        part.notes.push_back(*note);
    }
    return part;
}

}  // namespace

// An omitted pan is exactly 0, so the exact comparison is enough; a single panned layer or part
// makes the whole sound stereo.
bool SoundDescription::stereo() const {
    for (const SoundLayer& l : layers)
        if (l.pan != 0.0f) return true;
    for (const TunePart& p : parts)
        if (p.pan != 0.0f) return true;
    return false;
}

SoundDescription SoundDescription::fromJson(const JsonValue& document, std::string_view sourceName) {
    const nlohmann::json& json = document.json;
    Reader r(json, sourceName, "");
    SoundDescription d;
    // The kind is read before the keys are checked because it decides which are allowed: a tempo
    // in an effect is an error.
    std::string kind = r.has("kind") ? r.string("kind") : std::string("effect");
    if (kind == "effect") {
        d.kind = Kind::effect;
        r.onlyKeys({"kind", "volume", "loop", "layers"});
        const auto& layers = r.list("layers");
        for (std::size_t i = 0; i < layers.size(); ++i) {
            // The path is spelled out by index, as child() only steps into a named key.
            Reader lr(layers[i], sourceName, "/layers/" + std::to_string(i));
            d.layers.push_back(readLayer(lr, static_cast<uint32_t>(i)));
        }
    } else if (kind == "tune") {
        d.kind = Kind::tune;
        r.onlyKeys({"kind", "volume", "loop", "tempo", "parts"});
        // Read before the parts, whose length check divides by it; the lower bound of 1 keeps it
        // from being 0.
        d.tempo = r.number("tempo", 1.0, 1000.0);
        const auto& parts = r.list("parts");
        for (std::size_t i = 0; i < parts.size(); ++i) {
            Reader pr(parts[i], sourceName, "/parts/" + std::to_string(i));
            d.parts.push_back(readPart(pr, static_cast<uint32_t>(i)));
            double beats = 0;
            for (const TuneNote& n : d.parts.back().notes) beats += n.beats;
            // Each part is measured alone, since parts sound together from beat 0. At tempo 120,
            // 600 beats last exactly 300 seconds and pass, while 601 last 300.5 and fail.
            if (beats * 60.0 / d.tempo > kMaxSeconds) r.fail(pr.pathOf("notes"), "longer than 300 seconds");
        }
    } else {
        r.fail("/kind", "unknown kind \"" + kind + "\" (effect or tune)");
    }
    d.volume = r.number("volume", 0.0, 1.0, 1.0f);
    d.loop = r.boolean("loop", false);
    return d;
}

std::optional<float> noteFrequency(std::string_view name) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    // The length is tested first, so the indexing below stays inside the name.
    if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = kSemitone[name[0] - 'A'];
    std::size_t at = 1;
    if (name.size() == 3) {
        if (name[1] == '#')
            semitone += 1;
        else if (name[1] == 'b')
            semitone -= 1;
        else
            return std::nullopt;
        // The octave digit follows the accidental when there is one.
        at = 2;
    }
    char octave = name[at];
    if (octave < '0' || octave > '8') return std::nullopt;
    // A4 gives 12 * 5 + 9 = 69, which the next line maps to 440 Hz. Accidentals may cross the
    // octave: Cb4 gives 60 - 1 = 59, the same as B3.
    int midi = 12 * (octave - '0' + 1) + semitone;
    return static_cast<float>(440.0 * std::exp2((midi - 69) / 12.0));
}

}  // namespace qb
