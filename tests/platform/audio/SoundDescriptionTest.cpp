/*
 * Parses JSON into SoundDescription objects and checks the values read, the defaults filled in and
 * the errors raised. A description is either an effect made of layers or a tune made of parts,
 * whose note names noteFrequency() turns into hertz. Bad input ends in a SoundFormatError that
 * carries the source name passed to fromJson(), the path of the offending value and the problem.
 * The table of bad cases at the end fixes those paths and wordings, so a change to the messages
 * has to be made there too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/audio/SoundDescription.h"
#include "platform/audio/SoundFormatError.h"
#include "platform/core/internal/JsonValue.h"

namespace qb {
namespace {

TEST(SoundDescription, ReadsAnEffectAndFillsDefaults) {
    auto d = SoundDescription::fromJson(nlohmann::json::parse(R"({
        "volume": 0.5,
        "layers": [
          {"waveform": "noise", "frequency": 3000, "endFrequency": 700, "delay": 0.1, "duration": 0.2,
           "envelope": {"attack": 0.01, "sustain": 0.3}, "volume": 0.4, "vibrato": {"rate": 6, "depth": 0.5}, "seed": 7},
          {"waveform": "saw", "frequency": 220, "duration": 1}]})"),
                                        "x.json");
    // The JSON has neither "kind" nor "loop", so this and the next check show their defaults.
    EXPECT_EQ(d.kind, SoundDescription::Kind::effect);
    EXPECT_FALSE(d.loop);
    EXPECT_FLOAT_EQ(d.volume, 0.5f);
    ASSERT_EQ(d.layers.size(), 2u);
    const SoundLayer& a = d.layers[0];
    EXPECT_EQ(a.waveform, Waveform::noise);
    EXPECT_FLOAT_EQ(a.endFrequency, 700.0f);
    EXPECT_FLOAT_EQ(a.delay, 0.1f);
    EXPECT_FLOAT_EQ(a.envelope.attack, 0.01f);
    EXPECT_FLOAT_EQ(a.envelope.sustain, 0.3f);
    // The envelope gives attack and sustain only. Comparing with a default Envelope keeps the test
    // right if the default release changes, and shows that a partial envelope does not clear the
    // rest.
    EXPECT_FLOAT_EQ(a.envelope.release, Envelope{}.release);
    // vibrato is optional and is dereferenced on the next line, so the test has to stop here if it
    // is absent.
    ASSERT_TRUE(a.vibrato);
    EXPECT_FLOAT_EQ(a.vibrato->depth, 0.5f);
    EXPECT_EQ(a.seed, 7u);
    const SoundLayer& b = d.layers[1];
    EXPECT_EQ(b.waveform, Waveform::saw);
    EXPECT_FLOAT_EQ(b.endFrequency, 220.0f);  // no sweep unless asked
    EXPECT_FALSE(b.vibrato);
    // The second layer names no seed, and the one filled in for it must not equal the 7 of the
    // first.
    EXPECT_NE(b.seed, a.seed);
}

TEST(SoundDescription, ReadsATuneWithNotesAndRests) {
    auto d = SoundDescription::fromJson(nlohmann::json::parse(R"({
        "kind": "tune", "tempo": 90, "loop": true,
        "parts": [{"waveform": "triangle", "notes": ["A4", "C#5:0.5", "Bb3:2", "-:1.5"]}]})"),
                                        "t.json");
    EXPECT_EQ(d.kind, SoundDescription::Kind::tune);
    EXPECT_TRUE(d.loop);
    EXPECT_FLOAT_EQ(d.tempo, 90.0f);
    ASSERT_EQ(d.parts.size(), 1u);
    // A note is a name with an optional length in beats after a colon; "A4" has none and gets one
    // beat.
    const auto& n = d.parts[0].notes;
    ASSERT_EQ(n.size(), 4u);
    EXPECT_FLOAT_EQ(n[0].frequency, 440.0f);
    EXPECT_FLOAT_EQ(n[0].beats, 1.0f);
    // C#5 lies 4 semitones above A4, and 440 * 2^(4/12) = 554.37.
    EXPECT_NEAR(n[1].frequency, 554.37f, 0.01f);
    EXPECT_FLOAT_EQ(n[1].beats, 0.5f);
    // Bb3 lies 11 semitones below A4, and 440 * 2^(-11/12) = 233.08.
    EXPECT_NEAR(n[2].frequency, 233.08f, 0.01f);
    // A rest is stored as a note of frequency 0 and keeps its length, so that the notes after it
    // start at the right time.
    EXPECT_EQ(n[3].frequency, 0.0f);
    EXPECT_FLOAT_EQ(n[3].beats, 1.5f);
}

TEST(NoteFrequency, NamesMapToEqualTemperament) {
    struct Case {
        const char* name;
        float hz;
    };
    // A4 is 440 Hz, so A0, four octaves lower, is 440 / 16 = 27.5. C#4 and Db4 are one pitch under
    // two names. Cb4 equals B3 because the octave number belongs to the letter: C4 is found first
    // and then lowered by a semitone, across the octave boundary.
    const Case cases[] = {{"A4", 440.0f},    {"A0", 27.5f},    {"C4", 261.626f},  {"C#4", 277.183f},
                          {"Db4", 277.183f}, {"B3", 246.942f}, {"Cb4", 246.942f}, {"E8", 5274.04f}};
    for (const Case& c : cases) {
        auto f = noteFrequency(c.name);
        ASSERT_TRUE(f) << c.name;
        EXPECT_NEAR(*f, c.hz, 0.01f) << c.name;
    }
    // Refused are a missing octave, a letter outside A to G, a lower-case letter, an octave that
    // is too high or negative, an unknown accidental and anything left over after the octave
    // digit.
    for (const char* bad : {"", "A", "H4", "a4", "A9", "A#", "Ax4", "A44", "A-1"})
        EXPECT_FALSE(noteFrequency(bad)) << bad;
}

struct BadCase {
    const char* json;
    // Slash-separated keys and zero-based indexes from the top of the document, so /layers/1 is
    // the second layer.
    const char* path;
    const char* problem;  // a part of the message
};
// Test names in ctest show the case, not a dump of its bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << (*c.path ? c.path : "(top)") << ": " << c.problem; }

class SoundDescriptionError : public testing::TestWithParam<BadCase> {};

// The source and path must match exactly, while the problem only has to contain the expected
// words. The full what() text must hold the source and path as well, since that is what a log
// would show.
TEST_P(SoundDescriptionError, NamesSourcePathAndProblem) {
    const BadCase& c = GetParam();
    try {
        SoundDescription::fromJson(nlohmann::json::parse(c.json), "bad.json");
        // Reached only when fromJson() returns without throwing.
        FAIL() << "accepted " << c.json;
    } catch (const SoundFormatError& e) {
        EXPECT_EQ(e.source(), "bad.json");
        EXPECT_EQ(e.path(), c.path);
        EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        std::string what = e.what();
        EXPECT_NE(what.find("bad.json"), std::string::npos) << what;
        EXPECT_NE(what.find(c.path), std::string::npos) << what;
    }
}

// Two cases test the 300 second limit on a computed total. A delay of 299 s and a duration of 2 s
// are each in range but end at 301 s, and 6 beats at tempo 1 last 6 * 60 = 360 s. Which keys are
// known depends on the kind, so "layers" is refused in a tune, and a misspelt "atack" is an error
// instead of being ignored. An absent key is reported at the path it would have had.
INSTANTIATE_TEST_SUITE_P(
    All, SoundDescriptionError,
    testing::Values(
        BadCase{"[]", "", "expected an object"}, BadCase{R"({"kind": "song", "layers": []})", "/kind", "unknown kind"},
        BadCase{R"({"layers": []})", "/layers", "must not be empty"}, BadCase{R"({})", "/layers", "missing"},
        BadCase{R"({"layers": [{"waveform": "sin", "frequency": 440, "duration": 0.1}]})", "/layers/0/waveform",
                "unknown waveform \"sin\""},
        BadCase{R"({"layers": [{"waveform": "sine", "duration": 0.1}]})", "/layers/0/frequency", "missing"},
        BadCase{R"({"layers": [{"waveform": "sine", "frequency": "high", "duration": 0.1}]})", "/layers/0/frequency",
                "expected a number"},
        BadCase{R"({"layers": [{"waveform": "sine", "frequency": 440, "duration": 0}]})", "/layers/0/duration",
                "above 0"},
        BadCase{R"({"layers": [{"waveform": "sine", "frequency": 440, "duration": 1e6}]})", "/layers/0/duration",
                "out of range"},
        BadCase{R"({"layers": [{"waveform": "sine", "frequency": 440, "delay": 299, "duration": 2}]})",
                "/layers/0/duration", "300 seconds"},
        BadCase{R"({"layers": [{"waveform": "sine", "frequency": 440, "duration": 0.1},
                               {"waveform": "sine", "frequency": 440, "duration": 0.1, "envelope": {"sustain": 1.5}}]})",
                "/layers/1/envelope/sustain", "out of range"},
        BadCase{R"({"layers": [{"waveform": "sine", "frequency": 440, "duration": 0.1, "envelope": {"atack": 0.1}}]})",
                "/layers/0/envelope/atack", "unknown key"},
        BadCase{R"({"layers": [{"waveform": "sine", "frequency": 440, "duration": 0.1, "vibrato": {"rate": 5}}]})",
                "/layers/0/vibrato/depth", "missing"},
        BadCase{R"({"layers": [{"waveform": "sine", "frequency": 440, "duration": 0.1, "seed": -1}]})",
                "/layers/0/seed", "whole number"},
        BadCase{R"({"layers": [{"waveform": "sine", "frequency": 440, "duration": 0.1, "pan": 1.5}]})", "/layers/0/pan",
                "1"},
        BadCase{R"({"kind": "tune", "tempo": 120, "parts": [{"waveform": "sine", "pan": "left", "notes": ["C4"]}]})",
                "/parts/0/pan", "number"},
        BadCase{R"({"loop": "yes", "layers": [{"waveform": "sine", "frequency": 440, "duration": 0.1}]})", "/loop",
                "true or false"},
        BadCase{R"({"kind": "tune", "parts": [{"waveform": "sine", "notes": ["C4"]}]})", "/tempo", "missing"},
        BadCase{R"({"kind": "tune", "tempo": 120, "layers": []})", "/layers", "unknown key"},
        BadCase{R"({"kind": "tune", "tempo": 120, "parts": [{"waveform": "sine", "notes": []}]})", "/parts/0/notes",
                "must not be empty"},
        BadCase{R"({"kind": "tune", "tempo": 120, "parts": [{"waveform": "sine", "notes": ["C4", "H4"]}]})",
                "/parts/0/notes/1", "bad note \"H4\""},
        BadCase{R"({"kind": "tune", "tempo": 120, "parts": [{"waveform": "sine", "notes": ["C4:0"]}]})",
                "/parts/0/notes/0", "bad note"},
        BadCase{R"({"kind": "tune", "tempo": 120, "parts": [{"waveform": "sine", "notes": ["C4:x"]}]})",
                "/parts/0/notes/0", "bad note"},
        BadCase{R"({"kind": "tune", "tempo": 120, "parts": [{"waveform": "sine", "notes": [60]}]})", "/parts/0/notes/0",
                "expected a note string"},
        BadCase{R"({"kind": "tune", "tempo": 1, "parts": [{"waveform": "sine", "notes": ["C4:6"]}]})", "/parts/0/notes",
                "300 seconds"}));

}  // namespace
}  // namespace qb
