// The settings dialog: the persisted sound switch with the music, the store and privacy pages,
// quitting and closing.
#include <gtest/gtest.h>

#include "game/StoreKeys.h"
#include "meta/BoxSetting.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/audio/SoundSource.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Widgets.h"
#include "support/FixtureGame.h"
#include "support/TempFolder.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;

namespace {

FixtureOptions dialogs() {
    FixtureOptions o;
    o.assets = std::filesystem::path(QB_TEST_SCENES_DIR) / "meta_assets";
    o.scene = "meta_assets/dialogs.json";
    return o;
}

bool musicPlays(FixtureGame& g) { return g.get<qb::SoundSource>("/Music").isPlaying(); }

// The cast is unchecked, so it holds only while the fixture's host runs on the recording device.
size_t plays(FixtureGame& g, const std::string& clip) {
    return static_cast<qb::RecordingAudioDevice&>(g.host().audio()).playCount(clip);
}

TEST(Settings, FreshInstallShowsSoundOnAndPlaysTheMusic) {
    FixtureGame g(dialogs());
    g.start();
    // Nothing has been stored yet, so this 1 is the default and not a value read back.
    EXPECT_EQ(g.game().sound, 1);
    EXPECT_TRUE(musicPlays(g));
    EXPECT_EQ(g.run("text /Canvas/BoxSetting/Sound/Label"), "ok SOUND: ON");
    EXPECT_EQ(g.run("get /Canvas/BoxSetting/Sound:Image.sprite"), "ok sound_on");
}

TEST(Settings, AStoredZeroIsLoadedWhenTheSceneStarts) {
    FixtureGame g(dialogs());
    // Must come before start(), which is when the stored value is read into the game and applied
    // to the music, the label and the sprite.
    g.store().setInt(StoreKeys::gameSound, 0);
    g.start();
    EXPECT_EQ(g.game().sound, 0);
    EXPECT_FALSE(musicPlays(g));
    EXPECT_EQ(g.run("text /Canvas/BoxSetting/Sound/Label"), "ok SOUND: OFF");
    EXPECT_EQ(g.run("get /Canvas/BoxSetting/Sound:Image.sprite"), "ok sound_off");
}

TEST(Settings, ToggledTwiceIsBackOnAndWrittenBothTimes) {
    FixtureGame g(dialogs());
    g.start();
    ASSERT_EQ(g.run("click /Canvas/FormMenu/ButSetting"), "ok");
    ASSERT_EQ(g.run("active /Canvas/BoxSetting"), "ok 1");
    ASSERT_EQ(g.run("click /Canvas/BoxSetting/Sound"), "ok");
    // The fallback of -1 tells a missing key apart from a stored 0 or 1, so this proves that the
    // click wrote the value.
    EXPECT_EQ(g.store().getInt(StoreKeys::gameSound, -1), 0);
    EXPECT_EQ(g.game().sound, 0);
    EXPECT_FALSE(musicPlays(g));
    EXPECT_EQ(g.run("text /Canvas/BoxSetting/Sound/Label"), "ok SOUND: OFF");
    ASSERT_EQ(g.run("click /Canvas/BoxSetting/Sound"), "ok");
    EXPECT_EQ(g.store().getInt(StoreKeys::gameSound, -1), 1);
    EXPECT_TRUE(musicPlays(g));
    EXPECT_EQ(g.run("text /Canvas/BoxSetting/Sound/Label"), "ok SOUND: ON");
}

// The switch is kept on disk at once: a fresh start on the same data folder reads it back.
TEST(Settings, EachSwitchReachesTheFileAFreshStartReads) {
    qb::test::TempFolder data;
    FixtureOptions o = dialogs();
    o.dataDir = data.path();
    // Both passes share one folder, so the order matters. The first starts with sound on by
    // default and switches it to 0; the second starts from that 0 and switches it back to 1.
    for (int expected : {0, 1}) {
        {
            // The inner scope ends this game before the fresh one opens the same folder, so the
            // two never hold the settings together.
            FixtureGame g(o);
            g.start();
            ASSERT_EQ(g.run("click /Canvas/FormMenu/ButSetting"), "ok");
            ASSERT_EQ(g.run("click /Canvas/BoxSetting/Sound"), "ok");
        }
        FixtureGame fresh(o);
        fresh.start();
        EXPECT_EQ(fresh.game().sound, expected);
        EXPECT_EQ(musicPlays(fresh), expected == 1);
    }
}

// The switch changes before the click sound is tried, so the new state decides whether it is
// heard: switching off is silent and switching on is not.
TEST(Settings, TheClickSoundPlaysOnlyWhenTheClickTurnsSoundOn) {
    FixtureGame g(dialogs());
    g.start();
    g.run("click /Canvas/FormMenu/ButSetting");
    g.run("click /Canvas/BoxSetting/Sound");  // off: silent
    // Sound was still on when the dialog was opened, so a count of zero also shows that the
    // opening click does not play this clip.
    EXPECT_EQ(plays(g, "click"), 0u);
    g.run("click /Canvas/BoxSetting/Sound");  // on: the click is heard
    EXPECT_EQ(plays(g, "click"), 1u);
}

TEST(Settings, OpeningTheDialogLeavesInactiveMusicAlone) {
    FixtureGame g(dialogs());
    g.store().setInt(StoreKeys::gameSound, 1);
    g.start();
    // The stored setting says sound on, but the music object itself is inactive. Opening the
    // dialog refreshes nothing that would start it again.
    g.at("/Music").setActive(false);
    g.run("click /Canvas/FormMenu/ButSetting");
    EXPECT_FALSE(musicPlays(g));
}

struct PageCase {
    const char* name;
    const char* button;
    const char* logged;
};
// Makes GoogleTest show the case's name in a failure, not the bytes of three pointers.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class SettingsPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(SettingsPages, OpenTheirAddressThroughThePlatform) {
    FixtureGame g(dialogs());
    g.start();
    g.run("click /Canvas/FormMenu/ButSetting");
    // Reads away what has been logged so far; the comparison below is with the whole log and would
    // fail on an extra line.
    g.run("log");
    ASSERT_EQ(g.run(std::string("click /Canvas/BoxSetting/") + GetParam().button), "ok");
    EXPECT_EQ(g.run("log"), std::string("ok ") + GetParam().logged);
}

// The generator turns each case's name into part of the test name, so names must be unique and
// made of letters, digits or underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsPages,
                         ::testing::Values(PageCase{"StorePage", "ButRate",
                                                    "open: market://details?id=com.quillbrook.game"},
                                           PageCase{"Policy", "ButPolicy", "open: https://quillbrook.example/privacy"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, QuitAsksThePlatformAndCloseHidesTheDialog) {
    FixtureGame g(dialogs());
    g.start();
    g.run("click /Canvas/FormMenu/ButSetting");
    // Checked before the click, so that the request seen afterwards can only come from the quit
    // button.
    EXPECT_FALSE(g.host().headlessPlatform().quitRequested());
    ASSERT_EQ(g.run("click /Canvas/BoxSetting/ButQuit"), "ok");
    EXPECT_TRUE(g.host().headlessPlatform().quitRequested());
    // The headless platform just notes the request to quit, so the game runs on and the dialog can
    // still be closed.
    ASSERT_EQ(g.run("click /Canvas/BoxSetting/ButClose"), "ok");
    EXPECT_EQ(g.run("active /Canvas/BoxSetting"), "ok 0");
}

}  // namespace
