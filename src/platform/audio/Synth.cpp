#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qb {

namespace {

constexpr double kTwoPi = 6.283185307179586476925;

// Noise source: xorshift32, seeded per layer, so noise is the same on every run and target.
class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {
        if (state_ == 0) state_ = 0x6D2B79F5u;
    }
    // Uniform in [-1, 1).
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t state_;
};

// A tone to mix: a layer of an effect or one note of a tune, placed in samples.
struct Tone {
    Waveform waveform;
    double frequency;
    double endFrequency;
    Envelope envelope;
    double volume;
    std::optional<Vibrato> vibrato;
    uint32_t seed;
    std::size_t start;
    std::size_t count;
};

double level(const Envelope& e, double t, double duration) {
    double attack = std::max<double>(e.attack, Synth::kMinFadeSeconds);
    double release = std::max<double>(e.release, Synth::kMinFadeSeconds);
    // A note shorter than its fades gets proportionally shorter fades, still starting and ending at 0.
    if (attack + release > duration) {
        double scale = duration / (attack + release);
        attack *= scale;
        release *= scale;
    }
    auto held = [&](double at) {
        if (at < attack) return at / attack;
        if (at < attack + e.decay) return 1.0 - (1.0 - e.sustain) * (at - attack) / e.decay;
        return static_cast<double>(e.sustain);
    };
    double releaseStart = duration - release;
    if (t < releaseStart) return held(t);
    return held(releaseStart) * std::max(0.0, duration - t) / release;
}

double wave(Waveform w, double phase) {
    switch (w) {
        case Waveform::sine:
            return std::sin(kTwoPi * phase);
        case Waveform::square:
            return phase < 0.5 ? 1.0 : -1.0;
        case Waveform::triangle:
            if (phase < 0.25) return 4.0 * phase;
            if (phase < 0.75) return 2.0 - 4.0 * phase;
            return 4.0 * phase - 4.0;
        case Waveform::saw:
            return phase < 0.5 ? 2.0 * phase : 2.0 * phase - 2.0;
        case Waveform::noise:
            break;
    }
    return 0.0;
}

void mix(const Tone& tone, int sampleRate, std::vector<double>& out) {
    if (tone.count == 0) return;
    NoiseSource noise(tone.seed);
    double noiseValue = noise.next();
    double duration = static_cast<double>(tone.count) / sampleRate;
    double cycles = 0.0;  // whole cycles since the tone began; noise holds each value half a cycle
    bool exponential = tone.frequency > 0 && tone.endFrequency > 0 && tone.frequency != tone.endFrequency;
    for (std::size_t i = 0; i < tone.count && tone.start + i < out.size(); ++i) {
        double t = static_cast<double>(i) / sampleRate;
        double progress = t / duration;
        // Sweeps move evenly in pitch, as the ear hears them.
        double f =
            exponential ? tone.frequency * std::pow(tone.endFrequency / tone.frequency, progress) : tone.frequency;
        if (tone.vibrato) f *= std::exp2(tone.vibrato->depth * std::sin(kTwoPi * tone.vibrato->rate * t) / 12.0);
        double phase = cycles - std::floor(cycles);
        double v;
        if (tone.waveform == Waveform::noise) {
            double before = std::floor(cycles * 2.0);
            v = noiseValue;
            cycles += f / sampleRate;
            if (std::floor(cycles * 2.0) != before) noiseValue = noise.next();
        } else {
            v = wave(tone.waveform, phase);
            cycles += f / sampleRate;
        }
        out[tone.start + i] += v * tone.volume * level(tone.envelope, t, duration);
    }
}

std::size_t toSamples(double seconds, int sampleRate) {
    return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

std::vector<Tone> effectTones(const SoundDescription& sound, int sampleRate) {
    std::vector<Tone> tones;
    for (const SoundLayer& l : sound.layers) {
        tones.push_back({l.waveform, l.frequency, l.endFrequency, l.envelope, l.volume, l.vibrato, l.seed,
                         toSamples(l.delay, sampleRate), toSamples(l.duration, sampleRate)});
    }
    return tones;
}

std::vector<Tone> tuneTones(const SoundDescription& sound, int sampleRate, std::size_t& total) {
    std::vector<Tone> tones;
    double secondsPerBeat = 60.0 / sound.tempo;
    for (const TunePart& part : sound.parts) {
        double beat = 0.0;
        uint32_t index = 0;
        for (const TuneNote& note : part.notes) {
            // Note edges come from beat positions, not summed lengths, so rounding never drifts.
            std::size_t start = toSamples(beat * secondsPerBeat, sampleRate);
            beat += note.beats;
            std::size_t end = toSamples(beat * secondsPerBeat, sampleRate);
            if (note.frequency > 0) {
                tones.push_back({part.waveform, note.frequency, note.frequency, part.envelope, part.volume,
                                 part.vibrato, part.seed * 7919u + index, start, end - start});
            }
            ++index;
        }
        total = std::max(total, toSamples(beat * secondsPerBeat, sampleRate));
    }
    return tones;
}

}  // namespace

namespace {
std::vector<Tone> tonesOf(const SoundDescription& sound, int sampleRate, std::size_t& total) {
    if (sampleRate <= 0) throw std::invalid_argument("Synth::render: sample rate must be above 0");
    total = 0;
    std::vector<Tone> tones = sound.kind == SoundDescription::Kind::tune ? tuneTones(sound, sampleRate, total)
                                                                         : effectTones(sound, sampleRate);
    for (const Tone& t : tones) total = std::max(total, t.start + t.count);
    return tones;
}
}  // namespace

std::size_t Synth::sampleCount(const SoundDescription& sound, int sampleRate) {
    std::size_t total = 0;
    tonesOf(sound, sampleRate, total);
    return total;
}

std::vector<int16_t> Synth::render(const SoundDescription& sound, int sampleRate) {
    std::size_t total = 0;
    std::vector<Tone> tones = tonesOf(sound, sampleRate, total);

    std::vector<double> mixed(total, 0.0);
    for (const Tone& t : tones) mix(t, sampleRate, mixed);

    std::vector<int16_t> samples(total);
    for (std::size_t i = 0; i < total; ++i) {
        // Clamp before converting: loud layers saturate instead of wrapping round to the other sign.
        double v = std::clamp(mixed[i] * sound.volume, -1.0, 1.0);
        samples[i] = static_cast<int16_t>(std::lrint(v * 32767.0));
    }
    return samples;
}

}  // namespace qb
