/*
 * Drives a RecordingAudioDevice by hand and checks its two records: which voices are playing, and
 * the list of play and stop events. Time on the device moves only through advance(), so the tests
 * set it exactly and need no waiting. play() hands out a voice id, and the id later answers
 * isPlaying() and stop() even when its voice has ended.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/RecordingAudioDevice.h"

namespace qb {
namespace {

using Kind = RecordingAudioDevice::Event::Kind;

class RecordingAudioDeviceTest : public testing::Test {
protected:
    // 0.5 s and 2 s clips at 1000 Hz.
    std::vector<int16_t> half_ = std::vector<int16_t>(500, 1);
    std::vector<int16_t> two_ = std::vector<int16_t>(2000, 1);
    // Declared after the sample vectors and before the clip ids, because the initialisers of the
    // ids call createClip() on this device with those samples.
    RecordingAudioDevice device_;
    ClipId shot_ = device_.createClip(half_, 1000, "shot");
    ClipId music_ = device_.createClip(two_, 1000, "menu_theme");
};

TEST_F(RecordingAudioDeviceTest, RecordsPlaysAndStopsWithClipNameLoopAndTime) {
    VoiceId music = device_.play(music_, true, 0.6f);
    device_.advance(0.25);
    VoiceId shot = device_.play(shot_, false, 1.0f);
    device_.stop(music);
    // The voice ids must differ for the checks on e[0].voice and e[2].voice to tell the two sounds
    // apart.
    ASSERT_NE(music, shot);

    const auto& e = device_.events();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].kind, Kind::play);
    EXPECT_EQ(e[0].clip, "menu_theme");
    EXPECT_TRUE(e[0].loop);
    EXPECT_FLOAT_EQ(e[0].volume, 0.6f);
    EXPECT_EQ(e[0].voice, music);
    EXPECT_EQ(e[0].time, 0.0);
    EXPECT_EQ(e[1].kind, Kind::play);
    EXPECT_EQ(e[1].clip, "shot");
    EXPECT_FALSE(e[1].loop);
    // Exact comparison works because 0.25 has an exact binary form and the clock advanced once
    // from 0.
    EXPECT_EQ(e[1].time, 0.25);
    EXPECT_EQ(e[2].kind, Kind::stop);
    EXPECT_EQ(e[2].clip, "menu_theme");
    EXPECT_EQ(e[2].voice, music);

    device_.clearEvents();
    EXPECT_TRUE(device_.events().empty());
}

TEST_F(RecordingAudioDeviceTest, OneShotPlaysUntilItsDurationOfDeviceTimeHasPassed) {
    VoiceId shot = device_.play(shot_, false, 1.0f);
    EXPECT_TRUE(device_.isPlaying(shot));
    device_.advance(0.499);
    EXPECT_TRUE(device_.isPlaying(shot));
    // The steps add up to 0.5 s, the clip's length, so a voice is over on reaching its end, not
    // only after passing it.
    device_.advance(0.001);
    EXPECT_FALSE(device_.isPlaying(shot));
    // Stopping a finished voice changes nothing and records nothing.
    device_.stop(shot);
    // The one event is the play: running out by itself adds no stop event.
    EXPECT_EQ(device_.events().size(), 1u);
}

TEST_F(RecordingAudioDeviceTest, LoopPlaysPastItsLengthUntilStopped) {
    VoiceId music = device_.play(music_, true, 1.0f);
    // 600 frames are 10 s, five times the length of the 2 s clip.
    for (int i = 0; i < 600; ++i) device_.advance(1.0 / 60.0);
    EXPECT_TRUE(device_.isPlaying(music));
    device_.stop(music);
    EXPECT_FALSE(device_.isPlaying(music));
    device_.stop(music);
    EXPECT_EQ(device_.events().size(), 2u);
}

TEST_F(RecordingAudioDeviceTest, ReplayingAClipGivesANewVoiceAndTheOldIdStaysDead) {
    VoiceId first = device_.play(shot_, false, 1.0f);
    device_.stop(first);
    VoiceId second = device_.play(shot_, false, 1.0f);
    EXPECT_NE(first, second);
    EXPECT_FALSE(device_.isPlaying(first));
    EXPECT_TRUE(device_.isPlaying(second));
    device_.stop(first);  // the stale id must not stop the new voice
    EXPECT_TRUE(device_.isPlaying(second));
}

TEST_F(RecordingAudioDeviceTest, UnknownClipGivesNoVoiceAndRecordsNothing) {
    EXPECT_EQ(device_.play(ClipId::none, false, 1.0f), VoiceId::none);
    // 99 is not an id that the fixture's two createClip() calls returned.
    EXPECT_EQ(device_.play(static_cast<ClipId>(99), true, 1.0f), VoiceId::none);
    EXPECT_FALSE(device_.isPlaying(VoiceId::none));
    EXPECT_TRUE(device_.events().empty());
}

// A headless run plays for as long as it is left running: the record keeps the latest events, in
// order, and says how many older ones it let go.
TEST_F(RecordingAudioDeviceTest, KeepsTheLatestEventsOfALongRunInOrder) {
    // Several times the limit, so old events have to be dropped repeatedly, plus 7 so that the run
    // does not end on a multiple of the limit.
    const size_t played = 5 * RecordingAudioDevice::kKeptEvents + 7;
    for (size_t i = 0; i < played; ++i) {
        device_.play(i % 2 ? shot_ : music_, false, 1.0f);
        // With one second for each play, an event's time equals its number in the run, which the
        // loop below uses to find gaps or reordering.
        device_.advance(1.0);
    }
    const auto& e = device_.events();
    ASSERT_LE(e.size(), RecordingAudioDevice::kKeptEvents);
    // The device may drop old events in blocks, but at least half the limit must remain.
    ASSERT_GE(e.size(), RecordingAudioDevice::kKeptEvents / 2);
    EXPECT_EQ(device_.droppedEvents() + e.size(), played);
    for (size_t i = 0; i < e.size(); ++i) {
        // If 100 events were dropped, e[0] is play number 100: its time is 100.0 and, 100 being
        // even, its clip is menu_theme.
        const size_t n = device_.droppedEvents() + i;  // the n-th play of the run
        EXPECT_EQ(e[i].time, static_cast<double>(n)) << i;
        EXPECT_EQ(e[i].clip, n % 2 ? "shot" : "menu_theme") << i;
    }
    // playCount() covers the events still kept, not the whole run.
    EXPECT_EQ(device_.playCount("shot") + device_.playCount("menu_theme"), e.size());
    device_.clearEvents();
    EXPECT_EQ(device_.droppedEvents(), 0u);
}

TEST_F(RecordingAudioDeviceTest, RejectsEmptyClipsAndBadRates) {
    EXPECT_THROW(device_.createClip({}, 1000, "empty"), std::invalid_argument);
    EXPECT_THROW(device_.createClip(half_, 0, "norate"), std::invalid_argument);
}

}  // namespace
}  // namespace qb
