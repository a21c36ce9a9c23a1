#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

namespace qb {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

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
    float pan = 0.0f;
};

// A tone's envelope over its duration, its fades fixed once so each sample costs no division.
class EnvelopeShape {
public:
    EnvelopeShape(const Envelope& e, double duration) : duration_(duration), decay_(e.decay), sustain_(e.sustain) {
        attack_ = std::max<double>(e.attack, Synth::kMinFadeSeconds);
        double release = std::max<double>(e.release, Synth::kMinFadeSeconds);
        // A note shorter than its fades gets proportionally shorter fades, still starting and ending at 0.
        if (attack_ + release > duration) {
            const double scale = duration / (attack_ + release);
            attack_ *= scale;
            release *= scale;
        }
        perAttack_ = 1.0 / attack_;
        perDecay_ = decay_ > 0 ? (1.0 - sustain_) / decay_ : 0.0;
        perRelease_ = 1.0 / release;
        releaseStart_ = duration - release;
        releaseFrom_ = held(releaseStart_);
    }
    double at(double t) const {
        if (t < releaseStart_) return held(t);
        return releaseFrom_ * std::max(0.0, duration_ - t) * perRelease_;
    }

private:
    double held(double t) const {
        if (t < attack_) return t * perAttack_;
        if (t < attack_ + decay_) return 1.0 - (t - attack_) * perDecay_;
        return sustain_;
    }

    double duration_, decay_, sustain_;
    double attack_ = 0, perAttack_ = 0, perDecay_ = 0, perRelease_ = 0, releaseStart_ = 0, releaseFrom_ = 0;
};

// Overtones and noise stay below this: the band the sounds are made for. A clip holds nothing
// above it, so nothing mirrors above it either, whatever rate the clip is played at.
constexpr double kBandTop = 10000.0;
// Overtones fade out over the top of the band instead of stopping at its edge, so a sweep that
// carries one across the edge does not switch it off with a click.
constexpr double kFadeFrom = 0.8;

// The highest frequency an overtone or the noise may reach at this sample rate.
double bandTop(int sampleRate) { return std::min(kBandTop, 0.45 * sampleRate); }

// The gain of an overtone at `frequency`: 1 well inside the band, 0 at its top and above.
double overtoneGain(double frequency, double top) {
    const double from = kFadeFrom * top;
    if (frequency <= from) return 1.0;
    if (frequency >= top) return 0.0;
    return 0.5 + 0.5 * std::cos(kPi * (frequency - from) / (top - from));
}

// One cycle of a square, triangle or saw at `phase` (0 to 1), built from its sine harmonics up to
// the band's top: the same shape as the sharp-cornered wave, without the corners' harmonics that
// a sample rate cannot hold and folds back as mirror images. The harmonics come from the sine
// recurrence sin((n + k) x) = 2 cos(k x) sin(n x) - sin((n - k) x), one multiply-add each.
double bandLimitedWave(Waveform w, double phase, double frequency, double top) {
    const double x = kTwoPi * phase;
    if (w == Waveform::sine) return std::sin(x);
    // square: 4/pi sum over odd n of sin(n x) / n; triangle: 8/pi^2 sum over odd n of
    // +-sin(n x) / n^2, the sign alternating; saw: 2/pi sum over all n of +-sin(n x) / n.
    const bool oddOnly = w != Waveform::saw;
    const int step = oddOnly ? 2 : 1;
    const double twoCosStep = 2.0 * std::cos(step * x);
    double previous = std::sin((1 - step) * x);  // sin(-x) for odd harmonics, sin(0) for all
    double current = std::sin(x);
    double sum = 0.0;
    double sign = 1.0;
    for (int n = 1;; n += step) {
        const double gain = n == 1 ? 1.0 : overtoneGain(n * frequency, top);
        if (gain <= 0.0) break;
        const double amplitude = w == Waveform::triangle ? 1.0 / (static_cast<double>(n) * n) : 1.0 / n;
        sum += sign * gain * amplitude * current;
        if (w != Waveform::square) sign = -sign;
        const double next = twoCosStep * current - previous;
        previous = current;
        current = next;
    }
    switch (w) {
        case Waveform::square:
            return 4.0 / kPi * sum;
        case Waveform::triangle:
            return 8.0 / (kPi * kPi) * sum;
        default:
            return 2.0 / kPi * sum;
    }
}

// Noise as the description means it (a new random value every half cycle of the frequency), but
// with the values joined by a band-limited curve instead of held as steps, whose edges would
// spread hiss far above the band. The values sit at the middles of their half cycles; each sample
// is the sum of the nearest values weighted by a windowed sinc no wider than the band allows.
class NoiseCurve {
public:
    NoiseCurve(uint32_t seed, double top) : source_(seed), top_(top) {}

    // `position` counts half cycles since the tone began; `frequency` is the tone's frequency now.
    double at(double position, double frequency) {
        // The curve's band: the values' own rate allows up to `frequency`, the band no more than its top.
        const double cutoff = std::min(frequency, kNoiseTop * top_);
        const double ratio = frequency > 0 ? std::min(1.0, cutoff / frequency) : 1.0;
        const double reach = kZeroCrossings / ratio;
        const auto first = static_cast<long long>(std::ceil(position - 0.5 - reach));
        const auto last = static_cast<long long>(std::floor(position - 0.5 + reach));
        double sum = 0.0;
        for (long long k = std::max(0LL, first); k <= last; ++k) {
            sum += value(static_cast<std::size_t>(k)) * ratio * kernel(ratio * (position - 0.5 - k));
        }
        return sum;
    }

private:
    // Half-width of the windowed sinc in zero crossings; with a Blackman window its skirt ends
    // about a sixth of the cutoff above it, so the cutoff sits that far below the band's top.
    static constexpr double kZeroCrossings = 16.0;
    static constexpr double kNoiseTop = 0.85;

    double value(std::size_t k) {
        while (values_.size() <= k) values_.push_back(source_.next());
        return values_[k];
    }
    static double exactKernel(double u) {
        const double sinc = u < 1e-9 ? 1.0 : std::sin(kPi * u) / (kPi * u);
        const double w = kPi * (u / kZeroCrossings + 1.0);  // the Blackman window, centred on 0
        return sinc * (0.42 - 0.5 * std::cos(w) + 0.08 * std::cos(2.0 * w));
    }
    // The kernel read from a table of kSteps points per zero crossing, straight lines between them.
    static double kernel(double u) {
        static constexpr int kSteps = 512;
        static const std::vector<double> table = [] {
            std::vector<double> t(static_cast<std::size_t>(kZeroCrossings * kSteps) + 2, 0.0);
            for (std::size_t i = 0; i + 1 < t.size(); ++i) t[i] = exactKernel(static_cast<double>(i) / kSteps);
            t[t.size() - 2] = 0.0;  // the window ends at 0
            return t;
        }();
        u = std::abs(u) * kSteps;
        if (u >= kZeroCrossings * kSteps) return 0.0;
        const auto index = static_cast<std::size_t>(u);
        const double frac = u - static_cast<double>(index);
        return table[index] + (table[index + 1] - table[index]) * frac;
    }

    NoiseSource source_;
    double top_;
    std::vector<double> values_;
};

// sin(2 pi phase) for a phase from 0 to 1, read from a table of 4096 points with straight lines
// between them (off by less than a millionth: far below a 16-bit sample's step), so a held sine
// or a vibrato costs no call to the library's sine at each sample.
constexpr std::size_t kSinePoints = 4096;
const std::vector<double> kSineTable = [] {
    std::vector<double> t(kSinePoints + 1);
    for (std::size_t i = 0; i <= kSinePoints; ++i) t[i] = std::sin(kTwoPi * static_cast<double>(i) / kSinePoints);
    return t;
}();

inline double sineOfPhase(double phase) {
    const double at = phase * kSinePoints;
    const auto index = std::min(static_cast<std::size_t>(at), kSinePoints - 1);
    const double frac = at - static_cast<double>(index);
    return kSineTable[index] + (kSineTable[index + 1] - kSineTable[index]) * frac;
}

// One cycle of a band-limited wave whose highest pitch is `frequency`, sampled finely enough
// that reading it with straight-line steps between samples keeps its top harmonic whole.
using CycleTable = std::vector<double>;
using CycleTables = std::map<std::pair<Waveform, double>, CycleTable>;

const CycleTable& cycleTable(CycleTables& tables, Waveform w, double frequency, double top) {
    auto [it, added] = tables.try_emplace({w, frequency});
    if (added) {
        const double harmonics = std::max(1.0, top / frequency);
        std::size_t size = 256;
        while (size < 32 * harmonics && size < 8192) size *= 2;
        it->second.resize(size + 1);
        for (std::size_t j = 0; j < size; ++j)
            it->second[j] = bandLimitedWave(w, static_cast<double>(j) / size, frequency, top);
        it->second[size] = it->second[0];  // the cycle's end meets its start
    }
    return it->second;
}

double readCycle(const CycleTable& table, double phase) {
    const double at = phase * static_cast<double>(table.size() - 1);
    const auto index = static_cast<std::size_t>(at);
    const double frac = at - static_cast<double>(index);
    return table[index] + (table[index + 1] - table[index]) * frac;
}

// The gains of the left and right channels for a pan from -1 (left) to 1 (right): equal power, so
// a part sounds as loud wherever it sits; in the middle 0.71 each, about what a sound card's mixer
// gives a one-channel sound placed between two speakers, so a panned tune keeps its loudness.
std::pair<double, double> panGains(double pan) {
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    return {std::cos(angle), std::sin(angle)};
}

// Adds the tone to `out`: one channel, or two interleaved (left, right) placed by its pan.
void mix(const Tone& tone, int sampleRate, std::vector<float>& out, int channels, CycleTables& tables) {
    if (tone.count == 0) return;
    const double top = bandTop(sampleRate);
    const auto [left, right] = panGains(tone.pan);
    NoiseCurve noise(tone.seed, top);
    // A tone that keeps its pitch (a note, a steady layer) repeats one cycle: it is made once, at the
    // top of the vibrato, so no overtone passes the band's top at any point of the wobble. A sweep
    // sums its harmonics at every sample, as its pitch and so its overtones move.
    const CycleTable* cycle = nullptr;
    if (tone.frequency == tone.endFrequency && tone.waveform != Waveform::noise && tone.waveform != Waveform::sine) {
        const double highest = tone.frequency * (tone.vibrato ? std::exp2(std::abs(tone.vibrato->depth) / 12.0) : 1.0);
        cycle = &cycleTable(tables, tone.waveform, highest, top);
    }
    const double perSample = 1.0 / sampleRate;
    const double duration = static_cast<double>(tone.count) * perSample;
    const EnvelopeShape envelope(tone.envelope, duration);
    double cycles = 0.0;  // whole cycles since the tone began; noise takes a new value each half cycle
    const bool exponential = tone.frequency > 0 && tone.endFrequency > 0 && tone.frequency != tone.endFrequency;
    const double sweep = exponential ? std::log2(static_cast<double>(tone.endFrequency) / tone.frequency) : 0.0;
    const double depthInOctaves = tone.vibrato ? tone.vibrato->depth / 12.0 : 0.0;
    const std::size_t frames = out.size() / static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i < tone.count && tone.start + i < frames; ++i) {
        const double t = static_cast<double>(i) * perSample;
        // Sweeps move evenly in pitch, as the ear hears them; the vibrato wobbles around the pitch.
        double octaves = exponential ? sweep * (t / duration) : 0.0;
        if (tone.vibrato) {
            const double wobble = tone.vibrato->rate * t;
            octaves += depthInOctaves * sineOfPhase(wobble - std::floor(wobble));
        }
        const double f = octaves != 0.0 ? tone.frequency * std::exp2(octaves) : tone.frequency;
        const double gain = tone.volume * envelope.at(t);
        if (gain != 0.0) {
            const double phase = cycles - std::floor(cycles);
            double v;
            if (tone.waveform == Waveform::noise)
                v = noise.at(cycles * 2.0, f);
            else if (cycle)
                v = readCycle(*cycle, phase);
            else if (tone.waveform == Waveform::sine)
                v = sineOfPhase(phase);
            else
                v = bandLimitedWave(tone.waveform, phase, f, top);
            if (channels == 1) {
                out[tone.start + i] += static_cast<float>(v * gain);
            } else {
                out[2 * (tone.start + i)] += static_cast<float>(v * gain * left);
                out[2 * (tone.start + i) + 1] += static_cast<float>(v * gain * right);
            }
        }
        cycles += f * perSample;
    }
}

std::size_t toSamples(double seconds, int sampleRate) {
    return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

std::vector<Tone> effectTones(const SoundDescription& sound, int sampleRate) {
    std::vector<Tone> tones;
    for (const SoundLayer& l : sound.layers) {
        tones.push_back({l.waveform, l.frequency, l.endFrequency, l.envelope, l.volume, l.vibrato, l.seed,
                         toSamples(l.delay, sampleRate), toSamples(l.duration, sampleRate), l.pan});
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
                                 part.vibrato, part.seed * 7919u + index, start, end - start, part.pan});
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

namespace {
std::vector<int16_t> renderChannels(const SoundDescription& sound, int sampleRate, int channels) {
    std::size_t total = 0;
    std::vector<Tone> tones = tonesOf(sound, sampleRate, total);

    const std::size_t count = total * static_cast<std::size_t>(channels);
    // Single precision holds a sum of layers well past 16 bits, in half the memory of a long tune.
    std::vector<float> mixed(count, 0.0f);
    CycleTables tables;  // the notes of a tune share the cycles of their pitches
    for (Tone& t : tones) {
        if (channels == 1) t.pan = 0.0f;  // one channel: every part in the middle, at full level
        mix(t, sampleRate, mixed, channels, tables);
    }

    std::vector<int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Clamp before converting: loud layers saturate instead of wrapping round to the other sign.
        double v = std::clamp(static_cast<double>(mixed[i]) * sound.volume, -1.0, 1.0);
        samples[i] = static_cast<int16_t>(std::lrint(v * 32767.0));
    }
    return samples;
}
}  // namespace

std::vector<int16_t> Synth::render(const SoundDescription& sound, int sampleRate) {
    return renderChannels(sound, sampleRate, 1);
}

std::vector<int16_t> Synth::renderStereo(const SoundDescription& sound, int sampleRate) {
    return renderChannels(sound, sampleRate, 2);
}

}  // namespace qb
