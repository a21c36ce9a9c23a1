// The whole sound ramps down when the game goes to the background and up when it comes back,
// in small steps a frame apart, never cut in one step (a click).
#include <gtest/gtest.h>

#include <cmath>

#include "main/GameHost.h"
#include "platform/audio/AudioFade.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioDevice.h"

namespace qb {
namespace {

TEST(AudioFade, RampsAlongAnSCurveFromOneGainToTheOther) {
    struct Case {
        float from, to, seconds, t, gain;
    };
    const Case cases[] = {
        {1, 0, 0.15f, -1, 1},          {1, 0, 0.15f, 0, 1}, {1, 0, 0.15f, 0.075f, 0.5f},
        {1, 0, 0.15f, 0.15f, 0},       {1, 0, 0.15f, 9, 0}, {0, 1, 0.2f, 0.05f, 0.15625f},
        {0.5f, 0, 0.1f, 0.05f, 0.25f}, {1, 0, 0, 0, 0},  // no length: at the target at once
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AudioFade::gainAt(c.from, c.to, c.seconds, c.t), c.gain, 1e-5f)
            << c.from << " to " << c.to << " over " << c.seconds << " s, at " << c.t;
}

TEST(AudioFade, TurningBackMidwayStartsFromTheGainReachedWithoutAJump) {
    AudioFade fade;
    fade.fadeTo(0, 0.15f);
    fade.advance(0.05f);
    float reached = fade.gain();
    ASSERT_GT(reached, 0.2f);
    ASSERT_LT(reached, 0.9f);
    fade.fadeTo(1, 0.15f);
    EXPECT_FLOAT_EQ(fade.gain(), reached);
    EXPECT_NEAR(fade.advance(0.001f), reached, 0.01f);
    fade.advance(1);
    EXPECT_FLOAT_EQ(fade.gain(), 1);
    EXPECT_FALSE(fade.running());
}

// Through the composed game, the path a window's focus change takes.
TEST(AudioFade, TheGameFadesOutOnPauseAndInOnResumeFrameByFrame) {
    quillbrook::HostConfig config;
    config.assets = QB_ASSETS_DIR;
    quillbrook::GameHost host(std::move(config));
    auto& device = static_cast<RecordingAudioDevice&>(host.audio());
    World& world = host.world();
    host.start("Boot");
    for (int i = 0; i < 3; ++i) world.frame(1.0f / 60);
    ASSERT_FLOAT_EQ(device.masterGain(), 1);

    struct Phase {
        bool paused;
        float target;
    };
    for (const Phase& phase : {Phase{true, 0}, Phase{false, 1}}) {
        world.setApplicationPaused(phase.paused);
        float last = device.masterGain(), biggestStep = 0;
        int frames = 0;
        while (device.masterGain() != phase.target && frames < 600) {
            world.frame(1.0f / 60);
            biggestStep = std::max(biggestStep, std::fabs(device.masterGain() - last));
            EXPECT_TRUE(phase.target == 0 ? device.masterGain() <= last : device.masterGain() >= last);
            last = device.masterGain();
            ++frames;
        }
        EXPECT_FLOAT_EQ(device.masterGain(), phase.target) << (phase.paused ? "pause" : "resume");
        // Over about AudioFade::kSeconds: several frames, none of them a cut.
        EXPECT_GE(frames, 8) << (phase.paused ? "pause" : "resume");
        EXPECT_LE(frames, 10) << (phase.paused ? "pause" : "resume");
        EXPECT_LT(biggestStep, 0.2f) << (phase.paused ? "pause" : "resume");
    }
}

}  // namespace
}  // namespace qb
