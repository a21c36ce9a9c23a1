/*
 * Loads folders of JSON sound descriptions into an AudioLibrary and checks the names, clips and
 * lengths that come out. loadFolder() turns a file into a Sound holding its description, a clip id
 * on the device and a duration, and find() looks it up by file stem. The first tests use the
 * game's own sounds and render the descriptions again with Synth, so that the stored duration can
 * be compared with real samples. The fixture tests write small files into a temporary folder to
 * check which files count and how a bad one is refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/audio/SoundFormatError.h"
#include "platform/audio/Synth.h"
#include "support/Spectrum.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

// Sounds that must be present under these names. The folder may hold more, and the loop over
// library.names() below checks those as well.
const char* const kGameSounds[] = {"hit",  "shot",  "skill", "coin",       "click",      "win",
                                   "lose", "death", "spawn", "menu_theme", "menu_theme2"};

TEST(AudioLibrary, LoadsEveryGameSoundAsAClipThatSoundsAndFadesAtTheEdges) {
    RecordingAudioDevice device;
    AudioLibrary library(device);
    library.loadFolder(fs::path(QB_ASSETS_DIR) / "sounds");
    for (const char* name : kGameSounds) EXPECT_NE(library.find(name), nullptr) << name;

    for (const std::string& name : library.names()) {
        const AudioLibrary::Sound* sound = library.find(name);
        ASSERT_NE(sound, nullptr);
        // The samples are rendered again here, from the same description and at the library's
        // rate, because the recording device keeps time without being handed any.
        auto samples = Synth::render(sound->description, library.sampleRate());
        ASSERT_FALSE(samples.empty()) << name;
        int peak = 0;
        // Widened to int because the absolute value of -32768 is 32768, one more than an int16_t
        // can hold.
        for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Full scale is 32767, so the peak has to pass about 9% of it, while the first and last
        // samples must stay under about 1%.
        EXPECT_GT(peak, 3000) << name << " is nearly silent";
        EXPECT_LT(std::abs(static_cast<int>(samples.front())), 300) << name << " starts with a click";
        EXPECT_LT(std::abs(static_cast<int>(samples.back())), 300) << name << " ends with a click";
        EXPECT_DOUBLE_EQ(sound->duration, static_cast<double>(samples.size()) / library.sampleRate());
        // Made at the sound card's rate, a clip keeps nothing above the sounds' band.
        EXPECT_LT(test::aboveAgainstBelowDb(samples, library.sampleRate(), 11025), -60) << name;

        // The clip on the device is the one named after the file.
        VoiceId v = device.play(sound->clip, false, 1.0f);
        // Stops the test on failure, since back() on the next line needs the play event to have
        // been recorded.
        ASSERT_NE(v, VoiceId::none);
        EXPECT_EQ(device.events().back().clip, name);
    }
}

// A machine without sound output synthesises nothing, and the game sees the same clips and lengths.
TEST(AudioLibrary, OnASilentDeviceEverySoundHasAPlayableClipOfTheSameLength) {
    RecordingAudioDevice recording;
    SilentAudioDevice silent;
    // The libraries use the same default sample rate, so their durations can only differ through
    // the device.
    AudioLibrary heard(recording), unheard(silent);
    heard.loadFolder(fs::path(QB_ASSETS_DIR) / "sounds");
    unheard.loadFolder(fs::path(QB_ASSETS_DIR) / "sounds");
    for (const std::string& name : heard.names()) {
        const AudioLibrary::Sound* a = heard.find(name);
        const AudioLibrary::Sound* b = unheard.find(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_DOUBLE_EQ(b->duration, a->duration) << name;
        // Played as a loop because a one-shot on the silent device is already over when play()
        // returns, and isPlaying() would then be false even for a good clip.
        VoiceId voice = silent.play(b->clip, true, 1.0f);
        EXPECT_NE(voice, VoiceId::none) << name;
        EXPECT_TRUE(silent.isPlaying(voice)) << name;
    }
}

// The headless device only keeps time: it is given each clip's length and nothing is synthesised,
// and its one-shots end exactly when those of a clip made from the samples end.
TEST(AudioLibrary, TheRecordingDeviceTimesClipsAsTheirSamplesWouldWithoutSynthesisingThem) {
    // Counts the calls that come with a render function and passes them on unchanged, so a count
    // of 0 at the end shows that the library took the other route and gave only lengths.
    struct CountingDevice : RecordingAudioDevice {
        ClipId createClipFrom(const std::function<std::vector<int16_t>()>& render, int sampleRate,
                              std::string_view name) override {
            ++rendered;
            return RecordingAudioDevice::createClipFrom(render, sampleRate, name);
        }
        int rendered = 0;
    };
    CountingDevice timed;
    // The rate set here is read back through library.sampleRate() for the rendering below, so both
    // clips of a sound have the same number of samples.
    AudioLibrary library(timed, 4000);
    library.loadFolder(fs::path(QB_ASSETS_DIR) / "sounds");
    RecordingAudioDevice fromSamples;  // the same clock as `timed`, step for step
    for (const std::string& name : library.names()) {
        const AudioLibrary::Sound* sound = library.find(name);
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(sound->clip, ClipId::none) << name;
        const std::vector<int16_t> samples = Synth::render(sound->description, library.sampleRate());
        const ClipId clip = fromSamples.createClip(samples, library.sampleRate(), name);
        EXPECT_DOUBLE_EQ(sound->duration, static_cast<double>(samples.size()) / library.sampleRate()) << name;
        const VoiceId a = timed.play(sound->clip, false, 1.0f), b = fromSamples.play(clip, false, 1.0f);
        // The steps add up to 0.999, 1.000 and 1.001 of the length. For a 0.5 s sound the clocks
        // stand at 0.4995, 0.5 and 0.5005 s: just before the end, on it and just past it.
        for (double step : {sound->duration * 0.999, sound->duration * 0.001, sound->duration * 0.001}) {
            timed.advance(step);
            fromSamples.advance(step);
            // The devices are compared with each other, not with a fixed answer, because rounding
            // may put the middle step on either side of the end. Only after the last step must the
            // voice surely be finished.
            EXPECT_EQ(timed.isPlaying(a), fromSamples.isPlaying(b)) << name;
        }
        EXPECT_FALSE(timed.isPlaying(a)) << name;
    }
    EXPECT_EQ(timed.rendered, 0);
    // A sound without samples is refused, as a clip made from none is.
    EXPECT_THROW(timed.createTimedClip(0, 4000, "empty"), std::invalid_argument);
    // A length in seconds is the sample count divided by the rate, so a rate of 0 would give none.
    EXPECT_THROW(timed.createTimedClip(10, 0, "no rate"), std::invalid_argument);
}

TEST(AudioLibrary, MenuThemesAreLoopingTunesOfEightBarsOrMore) {
    RecordingAudioDevice device;
    AudioLibrary library(device);
    library.loadFolder(fs::path(QB_ASSETS_DIR) / "sounds");
    for (const char* name : {"menu_theme", "menu_theme2"}) {
        const AudioLibrary::Sound* sound = library.find(name);
        ASSERT_NE(sound, nullptr) << name;
        EXPECT_EQ(sound->description.kind, SoundDescription::Kind::tune) << name;
        EXPECT_TRUE(sound->description.loop) << name;
        // Eight bars of four beats, at 60 / tempo seconds a beat: at tempo 120 that is 32 * 0.5 =
        // 16 s. The 1e-9 absorbs rounding in the division.
        EXPECT_GE(sound->duration, 8 * 4 * 60.0 / sound->description.tempo - 1e-9) << name;
    }
}

// Gives a test an empty folder of its own, named after the test so that two tests running at the
// same time do not share files.
class AudioLibraryFolder : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(testing::TempDir()) /
                  ("qb_audio_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An aborted run skips TearDown, and a file left from it would be loaded along with the
        // new ones.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // complete before loadFolder() reads it.
    void write(const std::string& file, const std::string& text) { std::ofstream(folder_ / file) << text; }

    fs::path folder_;
    RecordingAudioDevice device_;
};

constexpr const char* kGood = R"({"layers": [{"waveform": "sine", "frequency": 440, "duration": 0.1}]})";

TEST_F(AudioLibraryFolder, ABadFileIsNamedAndNothingOfTheFolderIsLoaded) {
    write("a_good.json", kGood);
    write("b_bad.json", R"({"layers": [{"waveform": "sine", "frequency": 440}]})");
    write("c_broken.json", "{ not json");
    AudioLibrary library(device_);
    try {
        library.loadFolder(folder_);
        FAIL() << "bad folder accepted";
    } catch (const SoundFormatError& e) {
        // Two files are bad, and the one reported is the first by name. The path points at the key
        // that is absent, as if it were there.
        EXPECT_EQ(e.source(), "b_bad.json");
        EXPECT_EQ(e.path(), "/layers/0/duration");
    }
    // a_good.json is valid and comes before the bad file, yet it must not appear either: a folder
    // loads whole or not at all.
    EXPECT_TRUE(library.names().empty());
    EXPECT_TRUE(device_.events().empty());

    // The same library is used again. Had the failed load kept a_good, this one would be refused
    // for the repeated name before the broken JSON could be reported.
    fs::remove(folder_ / "b_bad.json");
    try {
        library.loadFolder(folder_);
        FAIL() << "broken JSON accepted";
    } catch (const SoundFormatError& e) {
        EXPECT_EQ(e.source(), "c_broken.json");
        EXPECT_NE(e.problem().find("not valid JSON"), std::string::npos);
    }
}

TEST_F(AudioLibraryFolder, OnlyJsonFilesCountAndNamesAreFileStems) {
    write("pop.json", kGood);
    write("notes.txt", "not a sound");
    AudioLibrary library(device_);
    library.loadFolder(folder_);
    EXPECT_EQ(library.names(), std::vector<std::string>{"pop"});
    EXPECT_EQ(library.find("notes"), nullptr);
    // Loading the same name twice is refused rather than silently replacing the clip.
    EXPECT_THROW(library.loadFolder(folder_), std::runtime_error);
    // A folder that does not exist is an error, not an empty set of sounds.
    EXPECT_THROW(library.loadFolder(folder_ / "missing"), std::runtime_error);
}

}  // namespace
}  // namespace qb
