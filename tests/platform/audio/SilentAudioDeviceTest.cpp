/*
 * Checks that a device without output still hands out voices, reporting loops as playing until
 * stopped and one-shots as finished at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/SilentAudioDevice.h"

namespace qb {
namespace {

TEST(SilentAudioDevice, LoopsPlayUntilStoppedAndOneShotsAreDoneAtOnce) {
    SilentAudioDevice device;
    std::vector<int16_t> samples(100, 1);
    ClipId clip = device.createClip(samples, 1000, "x");
    VoiceId loop = device.play(clip, true, 1.0f);
    VoiceId once = device.play(clip, false, 1.0f);
    ASSERT_NE(loop, VoiceId::none);
    ASSERT_NE(once, VoiceId::none);
    EXPECT_TRUE(device.isPlaying(loop));
    EXPECT_FALSE(device.isPlaying(once));
    device.stop(loop);
    EXPECT_FALSE(device.isPlaying(loop));
    // Only one clip was created, and an id that belongs to none gets no voice.
    EXPECT_EQ(device.play(static_cast<ClipId>(2), false, 1.0f), VoiceId::none);
}

}  // namespace
}  // namespace qb
