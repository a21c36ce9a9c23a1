#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <span>

#include "platform/audio/Synth.h"
#include "platform/core/internal/JsonValue.h"
#include "support/Spectrum.h"

namespace qb {

namespace {

constexpr int kRate = 8000;

SoundDescription parse(const char* text) { return SoundDescription::fromJson(nlohmann::json::parse(text), "test"); }

int zeroCrossings(std::span<const int16_t> s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

int peak(std::span<const int16_t> s) {
    int p = 0;
    for (int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

SoundDescription tone(Waveform w, float frequency, float endFrequency, float duration) {
    SoundDescription d;
    SoundLayer l;
    l.waveform = w;
    l.frequency = frequency;
    l.endFrequency = endFrequency;
    l.duration = duration;
    l.envelope = {0.01f, 0.0f, 1.0f, 0.02f};
    d.layers.push_back(l);
    return d;
}

// A case of its own rather than the bare enumeration: a printer for the engine's enumeration
// here would clash with the one that other test files instantiate without it.
struct WaveCase {
    const char* name;
    Waveform waveform;
};
void PrintTo(const WaveCase& c, std::ostream* os) { *os << c.name; }

class SynthWaveform : public testing::TestWithParam<WaveCase> {};

TEST_P(SynthWaveform, LastsItsDurationAndStartsAndEndsInSilence) {
    auto samples = Synth::render(tone(GetParam().waveform, 440, 440, 0.25f), kRate);
    ASSERT_EQ(samples.size(), 2000u);
    EXPECT_GT(peak(samples), 20000);
    // The envelope ramps in and out: the edges are near silence, not a jump to full scale.
    EXPECT_EQ(samples.front(), 0);
    EXPECT_LT(peak(std::span(samples).subspan(0, 4)), 1500);
    EXPECT_LT(peak(std::span(samples).last(4)), 1500);
}

INSTANTIATE_TEST_SUITE_P(All, SynthWaveform,
                         testing::Values(WaveCase{"Sine", Waveform::sine}, WaveCase{"Square", Waveform::square},
                                         WaveCase{"Triangle", Waveform::triangle}, WaveCase{"Saw", Waveform::saw},
                                         WaveCase{"Noise", Waveform::noise}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Synth, ZeroAttackAndReleaseStillFadeInAndOut) {
    auto d = tone(Waveform::square, 440, 440, 0.1f);
    d.layers[0].envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    auto samples = Synth::render(d, kRate);
    EXPECT_EQ(samples.front(), 0);
    EXPECT_LT(std::abs(static_cast<int>(samples.back())), 32767 / 4);
}

TEST(Synth, DelayedLayerStartsLaterAndLengthensTheSound) {
    auto d = parse(R"({"layers": [
        {"waveform": "sine", "frequency": 440, "duration": 0.1},
        {"waveform": "sine", "frequency": 440, "delay": 0.2, "duration": 0.1}]})");
    auto samples = Synth::render(d, kRate);
    ASSERT_EQ(samples.size(), 2400u);
    EXPECT_EQ(peak(std::span(samples).subspan(800, 800)), 0);
    EXPECT_GT(peak(std::span(samples).subspan(1600)), 10000);
}

TEST(Synth, SameDescriptionGivesSameSamplesAndSeedChangesNoise) {
    auto noise = tone(Waveform::noise, 4000, 4000, 0.2f);
    auto first = Synth::render(noise, kRate);
    Synth::render(tone(Waveform::noise, 3000, 500, 0.3f), kRate);  // no state carried between renders
    EXPECT_EQ(Synth::render(noise, kRate), first);
    noise.layers[0].seed = 99;
    EXPECT_NE(Synth::render(noise, kRate), first);
}

struct SweepCase {
    const char* name;
    float from, to;
};
// Test names in ctest show the case, not a dump of its bytes.
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class SynthSweep : public testing::TestWithParam<SweepCase> {};

TEST_P(SynthSweep, ZeroCrossingRateFollowsTheFrequency) {
    auto [name, from, to] = GetParam();
    auto samples = Synth::render(tone(Waveform::sine, from, to, 1.0f), kRate);
    std::span all(samples);
    // Two crossings per cycle: a quarter second at the start and at the end.
    int early = zeroCrossings(all.subspan(0, kRate / 4));
    int late = zeroCrossings(all.last(kRate / 4));
    if (from == to) {
        EXPECT_NEAR(early, from / 2, 3);
        EXPECT_NEAR(late, early, 2);
    } else if (to > from) {
        EXPECT_GT(late, 2 * early);
    } else {
        EXPECT_GT(early, 2 * late);
    }
}

INSTANTIATE_TEST_SUITE_P(All, SynthSweep,
                         testing::Values(SweepCase{"Up", 200, 2000}, SweepCase{"Down", 2000, 200},
                                         SweepCase{"Steady", 500, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Synth, LoudLayersSaturateInsteadOfWrapping) {
    auto d = parse(R"({"layers": [
        {"waveform": "square", "frequency": 100, "duration": 0.1},
        {"waveform": "square", "frequency": 100, "duration": 0.1}]})");
    auto samples = Synth::render(d, kRate);
    // In the middle of the second cycle's halves, past the attack, both layers are near +1 and
    // then near -1: the sum must stay on its side.
    EXPECT_EQ(samples[100], 32767);
    EXPECT_EQ(samples[140], -32767);
}

// What the ear hears at the device's rate: a tone's harmonics and the noise stay inside the band
// the sounds are made for (up to 10 kHz), whatever the pitch, the sweep or the wobble; the corners of
// a square or a saw, or noise held in steps, would put energy up to the rate's Nyquist frequency.
struct BandCase {
    const char* name;
    const char* layer;
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class SynthBand : public testing::TestWithParam<BandCase> {};

TEST_P(SynthBand, NothingAboveTheBandAtTheDeviceRate) {
    constexpr int kDeviceRate = 44100;
    // Half volume: a band-limited square overshoots its flat halves by about a tenth at the edges,
    // and at full volume those peaks would saturate, which is a distortion of its own.
    auto d = parse((std::string(R"({"volume": 0.5, "layers": [)") + GetParam().layer + "]}").c_str());
    auto samples = Synth::render(d, kDeviceRate);
    ASSERT_GT(peak(samples), 3000);
    EXPECT_LT(test::aboveAgainstBelowDb(samples, kDeviceRate, 11025), -60) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    All, SynthBand,
    testing::Values(
        BandCase{"SquareHigh", R"({"waveform": "square", "frequency": 1318.5, "duration": 0.4})"},
        BandCase{"SquareLow", R"({"waveform": "square", "frequency": 98, "duration": 0.4})"},
        BandCase{"SawSweepUp", R"({"waveform": "saw", "frequency": 120, "endFrequency": 4000, "duration": 0.4})"},
        BandCase{"TriangleSweepDown", R"({"waveform": "triangle", "frequency": 3000, "endFrequency": 200,
                                          "duration": 0.4})"},
        BandCase{"SquareWithVibrato", R"({"waveform": "square", "frequency": 2500, "duration": 0.4,
                                          "vibrato": {"rate": 9, "depth": 2}})"},
        BandCase{"NoiseSweep", R"({"waveform": "noise", "frequency": 3000, "endFrequency": 700, "duration": 0.4})"},
        BandCase{"NoiseBright", R"({"waveform": "noise", "frequency": 9000, "duration": 0.4})"},
        BandCase{"NoiseAboveTheBand", R"({"waveform": "noise", "frequency": 20000, "duration": 0.4})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Synth, BandLimitedWavesKeepTheirShapeAndLoudness) {
    // A 200 Hz square at the device rate: flat halves near +-1/2 (the harmonics' ripple is small),
    // the same loudness as the sharp-cornered wave.
    constexpr int kDeviceRate = 44100;
    auto d = tone(Waveform::square, 200, 200, 0.5f);
    d.volume = 0.5f;
    auto samples = Synth::render(d, kDeviceRate);
    std::span all(samples);
    // A quarter and three quarters into a cycle in the middle of the tone (220.5 samples a cycle).
    const std::size_t cycle = 50 * kDeviceRate / 200;
    EXPECT_NEAR(all[cycle + 55] / 32767.0, 0.5, 0.025);
    EXPECT_NEAR(all[cycle + 165] / 32767.0, -0.5, 0.025);
    // Whole cycles from 0.1 s to 0.4 s, where the envelope holds.
    const std::size_t from = 10 * 441, to = 40 * 441;
    double energy = 0;
    for (std::size_t i = from; i < to; ++i) energy += (all[i] / 32767.0) * (all[i] / 32767.0);
    EXPECT_NEAR(energy / static_cast<double>(to - from), 0.25, 0.01);
}

TEST(Synth, NoiseIsAsLoudAsHeldSteps) {
    // Values uniform in [-1, 1) have a mean square of 1/3, held or joined by a band-limited curve.
    auto samples = Synth::render(tone(Waveform::noise, 2000, 2000, 1.0f), 44100);
    double energy = 0;
    for (std::size_t i = 4410; i + 4410 < samples.size(); ++i)
        energy += (samples[i] / 32767.0) * (samples[i] / 32767.0);
    EXPECT_NEAR(energy / static_cast<double>(samples.size() - 8820), 1.0 / 3.0, 0.04);
}

struct TuneCase {
    const char* json;
    std::size_t samples;
};
void PrintTo(const TuneCase& c, std::ostream* os) { *os << c.samples << " samples"; }

class SynthTune : public testing::TestWithParam<TuneCase> {};

TEST_P(SynthTune, LengthIsBeatsTimesSecondsPerBeat) {
    EXPECT_EQ(Synth::render(parse(GetParam().json), kRate).size(), GetParam().samples);
}

INSTANTIATE_TEST_SUITE_P(
    All, SynthTune,
    testing::Values(
        // 4 beats at 120 bpm: 2 s
        TuneCase{
            R"({"kind": "tune", "tempo": 120, "parts": [{"waveform": "sine", "notes": ["C4", "E4", "G4", "C5"]}]})",
            16000},
        // 0.5 + 1.5 + 1 beats at 90 bpm: 2 s, a trailing rest counts
        TuneCase{
            R"({"kind": "tune", "tempo": 90, "parts": [{"waveform": "square", "notes": ["C4:0.5", "E4:1.5", "-"]}]})",
            16000},
        // the longest part sets the length: 3 beats at 60 bpm
        TuneCase{R"({"kind": "tune", "tempo": 60, "parts": [{"waveform": "sine", "notes": ["C4"]},
                    {"waveform": "saw", "notes": ["C3:2", "G3"]}]})",
                 24000},
        // thirds of a beat do not drift: 9 x 1/3 beat at 120 bpm = 1.5 s (a third is 1333.3 samples)
        TuneCase{R"({"kind": "tune", "tempo": 120, "parts": [{"waveform": "sine", "notes":
                    ["C4:0.3333333333333333", "D4:0.3333333333333333", "E4:0.3333333333333333",
                     "C4:0.3333333333333333", "D4:0.3333333333333333", "E4:0.3333333333333333",
                     "C4:0.3333333333333333", "D4:0.3333333333333333", "E4:0.3333333333333333"]}]})",
                 12000}));

double channelEnergy(std::span<const int16_t> interleaved, std::size_t channel) {
    double e = 0;
    for (std::size_t i = channel; i < interleaved.size(); i += 2)
        e += static_cast<double>(interleaved[i]) * interleaved[i];
    return e;
}

TEST(Synth, PannedPartsSitWhereTheirPanSaysAndOneChannelIgnoresPans) {
    auto panned = parse(R"({"kind": "tune", "tempo": 120, "parts": [
        {"waveform": "triangle", "volume": 0.5, "pan": -0.6, "notes": ["C4", "E4"]},
        {"waveform": "sine", "volume": 0.5, "notes": ["C3:2"]}]})");
    auto stereo = Synth::renderStereo(panned, kRate);
    auto mono = Synth::render(panned, kRate);
    ASSERT_EQ(stereo.size(), 2 * mono.size());
    ASSERT_EQ(mono.size(), Synth::sampleCount(panned, kRate));
    // The triangle leans left; the centred sine is equal in both.
    EXPECT_GT(channelEnergy(stereo, 0), 1.5 * channelEnergy(stereo, 1));

    // The same tune without pans: one channel is the same samples, and each of two channels holds
    // the middle's 0.71 of them.
    auto centred = panned;
    centred.parts[0].pan = 0;
    EXPECT_FALSE(centred.stereo());
    EXPECT_TRUE(panned.stereo());
    EXPECT_EQ(Synth::render(centred, kRate), mono);
    auto both = Synth::renderStereo(centred, kRate);
    for (std::size_t i = 0; i < mono.size(); i += 97) {
        EXPECT_EQ(both[2 * i], both[2 * i + 1]);
        EXPECT_NEAR(both[2 * i], mono[i] * std::sqrt(0.5), 1.0);
    }
    // Equal power: the panned part is as loud in total as in the middle.
    auto alone = parse(R"({"kind": "tune", "tempo": 120, "parts": [
        {"waveform": "triangle", "volume": 0.5, "pan": 0.8, "notes": ["C4", "E4"]}]})");
    auto side = Synth::renderStereo(alone, kRate);
    alone.parts[0].pan = 0;
    auto middle = Synth::renderStereo(alone, kRate);
    EXPECT_NEAR(
        (channelEnergy(side, 0) + channelEnergy(side, 1)) / (channelEnergy(middle, 0) + channelEnergy(middle, 1)), 1.0,
        0.01);
}

TEST(Synth, TuneNotesSoundAtTheirPitchAndRestsAreSilent) {
    auto samples = Synth::render(
        parse(R"({"kind": "tune", "tempo": 60, "parts": [{"waveform": "sine", "notes": ["A4", "-", "A3"]}]})"), kRate);
    ASSERT_EQ(samples.size(), 3u * kRate);
    std::span all(samples);
    EXPECT_NEAR(zeroCrossings(all.subspan(0, kRate)), 880, 4);
    EXPECT_EQ(peak(all.subspan(kRate, kRate)), 0);
    EXPECT_NEAR(zeroCrossings(all.subspan(2 * kRate, kRate)), 440, 4);
}

TEST(Synth, RejectsANonPositiveSampleRate) {
    EXPECT_THROW(Synth::render(tone(Waveform::sine, 440, 440, 0.1f), 0), std::invalid_argument);
}

}  // namespace
}  // namespace qb
