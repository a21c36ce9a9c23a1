// The game's own saves that fail are not silent: a log line each, one notice on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/log/Log.h"
#include "support/FixtureGame.h"
#include "support/TempFolder.h"

using qb::test::FixtureGame;
using qb::test::TempFolder;

namespace {

int countLines(const qb::Log& log, const std::string& part) {
    int n = 0;
    for (const std::string& line : log.lines()) n += line.find(part) != std::string::npos;
    return n;
}

TEST(GameSaveFailure, EveryFailedSaveIsLoggedAndThePlayerIsToldOnce) {
    TempFolder folder;
    FixtureGame g({folder.path()});
    g.start();
    ASSERT_EQ(countLines(g.host().log(), "progress not saved"), 0);
    ASSERT_EQ(g.world().findPath("/Canvas/SaveNotice"), nullptr);
    // A folder left under the temporary name makes every save fail.
    std::filesystem::create_directory(folder.path() / "settings.json.tmp");

    g.game().UpgradeEarning();
    g.game().AddCoins(500);
    g.game().SaveData();
    g.run("call UpgradeButtons.UpgradeDamage");
    EXPECT_GE(countLines(g.host().log(), "progress not saved"), 3);
    EXPECT_EQ(g.run("text /Canvas/SaveNotice"), "ok Progress could not be saved");
    int notices = 0;
    for (qb::GameObject* child : g.at("/Canvas").children()) notices += child->name() == "SaveNotice";
    EXPECT_EQ(notices, 1);

    // Once the folder is usable again the saves go through and say nothing more.
    std::filesystem::remove(folder.path() / "settings.json.tmp");
    int before = countLines(g.host().log(), "progress not saved");
    g.game().SaveData();
    EXPECT_EQ(countLines(g.host().log(), "progress not saved"), before);
}

struct PlayerSave {
    const char* name;
    const char* command;  // through the control protocol, as a player or the system gets there
};
void PrintTo(const PlayerSave& c, std::ostream* os) { *os << c.name; }

class PlayerSaveFailure : public ::testing::TestWithParam<PlayerSave> {};

// The saves of the dialogs and of a pause reach the same path as the progress: a log line naming
// what was lost, and the notice on screen.
TEST_P(PlayerSaveFailure, IsLoggedAndShown) {
    TempFolder folder;
    qb::test::FixtureOptions o;
    o.dataDir = folder.path();
    o.assets = std::filesystem::path(QB_TEST_SCENES_DIR) / "meta_assets";
    o.scene = "meta_assets/dialogs.json";
    FixtureGame g(o);
    g.start();
    g.at("/Canvas/BoxRateMe").setActive(true);
    g.at("/Canvas/BoxSetting").setActive(true);
    std::filesystem::create_directory(folder.path() / "settings.json.tmp");
    ASSERT_EQ(g.run(GetParam().command), "ok");
    EXPECT_EQ(countLines(g.host().log(), "progress not saved"), 1);
    EXPECT_EQ(g.run("text /Canvas/SaveNotice"), "ok Progress could not be saved");
    std::filesystem::remove(folder.path() / "settings.json.tmp");
}

INSTANTIATE_TEST_SUITE_P(Paths, PlayerSaveFailure,
                         ::testing::Values(PlayerSave{"SoundSwitch", "click /Canvas/BoxSetting/Sound"},
                                           PlayerSave{"RatingStar", "click /Canvas/BoxRateMe/Stars/S4"},
                                           PlayerSave{"Pause", "pause"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
