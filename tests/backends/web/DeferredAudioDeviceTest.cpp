// The page's sound device: nothing reaches the real output before open(), and open() hands it
// the clips and the voices still wanted, in the order the game made them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "backends/web/DeferredAudioDevice.h"
#include "platform/audio/RecordingAudioDevice.h"

namespace qb {
namespace {

using Kind = RecordingAudioDevice::Event::Kind;

// Puts a DeferredAudioDevice in front of a recording output and compares what the caller sees with
// what reaches that output. The factory handed to the device counts its calls and leaves a raw
// pointer to the output it makes, so the tests can read its events and move its time on; the
// pointer is null until open() runs the factory. Clips are given as samples or as a function that
// renders them, and counters show when rendering happens. Further tests use a factory that yields
// no output, and outputs with one or two channels.
class DeferredAudioDeviceTest : public ::testing::Test {
protected:
    // The factory writes `real` and `opens`, which are declared below and so initialised after the
    // device. It must not run during construction, or their initialisers would undo what it wrote.
    DeferredAudioDevice device{[this] {
        ++opens;
        auto made = std::make_unique<RecordingAudioDevice>();
        real = made.get();
        return made;
    }};
    // Owned by `device` once the factory has returned, so it is usable only while the device
    // lives.
    RecordingAudioDevice* real = nullptr;
    int opens = 0;
    int renders = 0;
    const std::vector<int16_t> tenthOfASecond = std::vector<int16_t>(100, 1);  // at 1000 Hz

    // Each run of the render function counts, so `renders` tells when the samples were made and
    // not merely when the clip was created.
    ClipId synthesised(const char* name) {
        return device.createClipFrom(
            [this] {
                ++renders;
                return tenthOfASecond;
            },
            1000, name);
    }
};

TEST_F(DeferredAudioDeviceTest, NothingIsOpenedOrSynthesisedBeforeOpen) {
    ClipId tune = synthesised("tune");
    ClipId hit = device.createClip(tenthOfASecond, 1000, "hit");
    VoiceId music = device.play(tune, true, 0.5f);
    VoiceId once = device.play(hit, false, 1.0f);
    device.update();
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(renders, 0);
    EXPECT_NE(music, VoiceId::none);
    EXPECT_NE(once, music);
    // An output the browser holds silent still has its voices playing.
    EXPECT_TRUE(device.isPlaying(music));
    EXPECT_TRUE(device.isPlaying(once));
    // There is no output to pass this to yet; the device has to keep track of its voices itself.
    device.stop(once);
    EXPECT_FALSE(device.isPlaying(once));
}

TEST_F(DeferredAudioDeviceTest, OpenStartsTheWantedVoicesInOrderUnderTheSameNumbers) {
    ClipId tune = synthesised("tune");
    ClipId hit = synthesised("hit");
    ClipId coin = device.createClip(tenthOfASecond, 1000, "coin");
    VoiceId music = device.play(tune, true, 0.5f);
    VoiceId stopped = device.play(hit, false, 1.0f);
    VoiceId ding = device.play(coin, false, 0.8f);
    device.stop(stopped);

    device.open();
    // The second call must change nothing: a new output or a second start of the voices would show
    // in the counts below.
    device.open();
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(opens, 1);
    // Both rendered clips go to the output, even "hit", whose only voice was stopped; a later play
    // may still want it. "coin" came as ready samples and needs no rendering.
    EXPECT_EQ(renders, 2);
    ASSERT_EQ(real->events().size(), 2u);
    EXPECT_EQ(real->events()[0].clip, "tune");
    EXPECT_TRUE(real->events()[0].loop);
    EXPECT_FLOAT_EQ(real->events()[0].volume, 0.5f);
    EXPECT_EQ(real->events()[1].clip, "coin");
    EXPECT_FALSE(real->events()[1].loop);
    EXPECT_FLOAT_EQ(real->events()[1].volume, 0.8f);

    // The game's numbers now reach the real voices.
    EXPECT_TRUE(device.isPlaying(music));
    EXPECT_FALSE(device.isPlaying(stopped));
    // 0.2 seconds is past the end of the 0.1 second clip, so the single sound finishes while the
    // loop goes on.
    real->advance(0.2);
    device.update();
    EXPECT_FALSE(device.isPlaying(ding));
    EXPECT_TRUE(device.isPlaying(music));
    device.stop(music);
    EXPECT_FALSE(device.isPlaying(music));
    EXPECT_EQ(real->events().back().kind, Kind::stop);
    EXPECT_EQ(real->events().back().clip, "tune");
}

TEST_F(DeferredAudioDeviceTest, AfterOpenEveryCallGoesToTheRealDevice) {
    ClipId early = synthesised("early");
    device.open();
    ClipId late = synthesised("late");
    // One render at open() for the early clip and one at creation for the late one, before either
    // is played.
    EXPECT_EQ(renders, 2);
    VoiceId first = device.play(late, false, 1.0f);
    // Played in the opposite order to their creation, so a mix-up of the two clips' numbers would
    // show in the events.
    VoiceId second = device.play(early, true, 1.0f);
    ASSERT_EQ(real->events().size(), 2u);
    EXPECT_EQ(real->events()[0].clip, "late");
    EXPECT_EQ(real->events()[1].clip, "early");
    EXPECT_TRUE(device.isPlaying(first));
    EXPECT_TRUE(device.isPlaying(second));
}

TEST_F(DeferredAudioDeviceTest, UnknownClipsAndVoicesAreRefusedOrIgnored) {
    EXPECT_EQ(device.play(ClipId::none, false, 1.0f), VoiceId::none);
    // Number 7 was not handed out by this device. Such a play gives no voice, and stopping an
    // unknown voice does nothing.
    EXPECT_EQ(device.play(static_cast<ClipId>(7), false, 1.0f), VoiceId::none);
    device.stop(static_cast<VoiceId>(3));
    EXPECT_FALSE(device.isPlaying(static_cast<VoiceId>(3)));
    // Empty samples and a rate of 0 are refused when the clip is created, although no output
    // exists yet, so the error reaches the caller that made the mistake.
    EXPECT_THROW(device.createClip({}, 1000, "empty"), std::invalid_argument);
    EXPECT_THROW(device.createClipFrom([] { return std::vector<int16_t>(10, 1); }, 0, "no rate"),
                 std::invalid_argument);
    device.open();
    EXPECT_EQ(device.play(static_cast<ClipId>(7), false, 1.0f), VoiceId::none);
}

TEST(DeferredAudioDeviceWithoutOutput, FallsBackToSilenceAndKeepsItsLoops) {
    // The factory yields a null pointer, as when no output can be had. The device still counts as
    // opened, and the loop can be asked about and stopped as usual.
    DeferredAudioDevice device{[] { return std::unique_ptr<AudioDevice>(); }};
    ClipId clip = device.createClip(std::vector<int16_t>(10, 1), 1000, "tune");
    VoiceId music = device.play(clip, true, 1.0f);
    device.open();
    EXPECT_TRUE(device.opened());
    EXPECT_TRUE(device.isPlaying(music));
    device.stop(music);
    EXPECT_FALSE(device.isPlaying(music));
}

// A real device that plays two channels: it notes which clips came to it in two.
class StereoRecordingDevice : public RecordingAudioDevice {
public:
    // The samples alternate left and right, so taking every second one from index 0 gives the left
    // channel: 200 values become 100 and the clip keeps its length. The mono function is left
    // unnamed and is not run.
    ClipId createStereoClipFrom(const Render& stereo, const Render&, int sampleRate, std::string_view name) override {
        std::vector<int16_t> both = stereo();
        std::vector<int16_t> left;
        for (std::size_t i = 0; i < both.size(); i += 2) left.push_back(both[i]);
        stereoClips.emplace_back(name);
        return createClip(left, sampleRate, name);
    }
    std::vector<std::string> stereoClips;
};

TEST(DeferredAudioDeviceStereo, AStereoClipReachesTheRealDeviceInTwoChannelsBeforeAndAfterOpen) {
    // Declared before the device because its factory writes to this variable by reference.
    StereoRecordingDevice* real = nullptr;
    DeferredAudioDevice device{[&real] {
        auto made = std::make_unique<StereoRecordingDevice>();
        real = made.get();
        return made;
    }};
    int monoRenders = 0, stereoRenders = 0;
    auto stereo = [&stereoRenders] {
        ++stereoRenders;
        return std::vector<int16_t>(200, 1);
    };
    auto mono = [&monoRenders] {
        ++monoRenders;
        return std::vector<int16_t>(100, 1);
    };
    ClipId theme = device.createStereoClipFrom(stereo, mono, 1000, "theme");
    VoiceId music = device.play(theme, true, 0.5f);
    // The counters only grow, so a sum of zero shows that neither version was rendered by creating
    // or playing the clip.
    EXPECT_EQ(stereoRenders + monoRenders, 0);
    device.open();
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->stereoClips, std::vector<std::string>{"theme"});
    EXPECT_EQ(stereoRenders, 1);
    EXPECT_EQ(monoRenders, 0);
    EXPECT_TRUE(device.isPlaying(music));
    ASSERT_FALSE(real->events().empty());
    EXPECT_EQ(real->events().back().clip, "theme");

    // With the output already open, the clip goes straight to it, again in two channels and
    // without rendering the mono version.
    device.createStereoClipFrom(stereo, mono, 1000, "theme2");
    EXPECT_EQ(real->stereoClips, (std::vector<std::string>{"theme", "theme2"}));
    EXPECT_EQ(monoRenders, 0);
}

TEST(DeferredAudioDeviceStereo, AOneChannelDeviceGetsTheMonoSamples) {
    RecordingAudioDevice* real = nullptr;
    DeferredAudioDevice device{[&real] {
        auto made = std::make_unique<RecordingAudioDevice>();
        real = made.get();
        return made;
    }};
    int monoRenders = 0;
    // The two functions differ in length, 200 values against 100, so the clip's playing time tells
    // which one was used.
    ClipId theme = device.createStereoClipFrom([] { return std::vector<int16_t>(200, 1); },
                                               [&monoRenders] {
                                                   ++monoRenders;
                                                   return std::vector<int16_t>(100, 1);
                                               },
                                               1000, "theme");
    VoiceId once = device.play(theme, false, 1.0f);
    device.open();
    EXPECT_EQ(monoRenders, 1);
    ASSERT_NE(real, nullptr);
    // The clip lasts the mono samples' tenth of a second, not the two channels' 200 samples.
    real->advance(0.09);
    EXPECT_TRUE(device.isPlaying(once));
    // Now at 0.11 seconds, past the mono clip's 0.1. Had the 200 values been played as one
    // channel, the clip would last 0.2 seconds and still be going.
    real->advance(0.02);
    EXPECT_FALSE(device.isPlaying(once));
}

}  // namespace
}  // namespace qb
