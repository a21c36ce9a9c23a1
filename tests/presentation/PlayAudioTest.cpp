// A sound that plays when its object shows, only while the game's sound is on.
#include <gtest/gtest.h>

#include "platform/audio/RecordingAudioDevice.h"
#include "presentation/PlayAudio.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;

namespace {

struct PlayCase {
    const char* name;
    const char* object;  // under the scene root
    int sound;           // the game's switch
    size_t firstShow;    // plays from the first activation to the frame after it (activation, then start)
    size_t nextShow;     // plays from a later activation (activation only)
};
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }

class PlayAudioTest : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayAudioTest, PlaysAtActivationAndStartOnlyWhenAskedAndTheSoundIsOn) {
    const PlayCase& c = GetParam();
    FixtureOptions o;
    o.assets = std::filesystem::path(QB_TEST_SCENES_DIR) / "meta_assets";
    o.scene = "meta_assets/play_audio.json";
    FixtureGame g(o);
    g.start();
    g.game().sound = c.sound;
    auto& audio = static_cast<qb::RecordingAudioDevice&>(g.host().audio());
    qb::GameObject& object = g.at(std::string("/") + c.object);
    object.setActive(true);
    g.frame();
    EXPECT_EQ(audio.playCount("click"), c.firstShow);
    object.setActive(false);
    object.setActive(true);
    g.frame();
    EXPECT_EQ(audio.playCount("click"), c.firstShow + c.nextShow);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayAudioTest,
                         ::testing::Values(PlayCase{"PlayStartWithSoundOn", "Fanfare", 1, 2, 1},
                                           PlayCase{"PlayStartWithSoundOff", "Fanfare", 0, 0, 0},
                                           PlayCase{"WithoutPlayStart", "Button", 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The button's own binding plays it whenever the sound is on, whatever playStart says.
TEST(PlayAudio, ACallPlaysOnlyWithTheSoundOn) {
    FixtureOptions o;
    o.assets = std::filesystem::path(QB_TEST_SCENES_DIR) / "meta_assets";
    o.scene = "meta_assets/play_audio.json";
    FixtureGame g(o);
    g.start();
    auto& audio = static_cast<qb::RecordingAudioDevice&>(g.host().audio());
    g.at("/Button").setActive(true);
    PlayAudio& button = g.get<PlayAudio>("/Button");
    button.PlayMyAudio();
    EXPECT_EQ(audio.playCount("click"), 1u);
    g.game().sound = 0;
    button.PlayMyAudio();
    EXPECT_EQ(audio.playCount("click"), 1u);
}

}  // namespace
