// Components that cannot work without the game controller: a scene that has them but no
// controller is refused at load, and one built in code fails naming the component.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "battlefield/TerrainManager.h"
#include "game/GameManager.h"
#include "main/GameHost.h"
#include "platform/core/World.h"
#include "platform/scene/SceneError.h"
#include "platform/scene/SceneLoader.h"

namespace {

// One row of the parameter table at the end; both parameterised tests run for each row.
struct Dependant {
    const char* file;       // under tests/scenes/without_game/
    const char* object;     // the object that carries the component
    const char* component;  // its type
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Dependant. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Dependant& c, std::ostream* os) { *os << c.component << " in " << c.file; }

std::filesystem::path fixture(const Dependant& c) {
    return std::filesystem::path(QB_TEST_SCENES_DIR) / "without_game" / c.file;
}

quillbrook::HostConfig config() {
    quillbrook::HostConfig c;
    c.assets = QB_TEST_SCENES_DIR;
    return c;
}

class WithoutTheGameController : public ::testing::TestWithParam<Dependant> {};

// Only a SceneError is caught, so another exception type fails the test by itself, and a scene
// that loads leaves the message empty. The message has to name the file, the object and the
// component, so that whoever edits the scene can find the place.
TEST_P(WithoutTheGameController, TheSceneIsRefusedAtLoadNamingTheComponentAndTheController) {
    const Dependant& c = GetParam();
    quillbrook::GameHost host(config());
    std::string message;
    try {
        host.startFile(fixture(c));
    } catch (const qb::SceneError& e) {
        message = e.what();
    }
    ASSERT_FALSE(message.empty()) << "the scene loaded";
    const std::string parts[] = {c.file, std::string("object ") + c.object,
                                 std::string(c.component) + " needs a GameManager"};
    for (const std::string& part : parts)
        EXPECT_NE(message.find(part), std::string::npos) << part << " in: " << message;
    // The error must not leave a half-built scene behind: the world has no root objects and the
    // controller pointer is still null.
    EXPECT_TRUE(host.world().roots().empty()) << "nothing of the refused scene stays";
    EXPECT_EQ(GameManager::instane, nullptr);
}

// Counterpart of the refusal test: it takes the same fixture text and adds nothing but a
// controller, which shows that the missing controller was the reason for the refusal.
TEST_P(WithoutTheGameController, TheSameSceneWithAControllerLoads) {
    const Dependant& c = GetParam();
    std::ifstream in(fixture(c));
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const std::string opening = "{ \"objects\": [";
    // Searching backwards from position 0 can match at the very start alone, so this is a "starts
    // with" check. A fixture written with other spacing fails here rather than getting the
    // controller inserted in the wrong place.
    ASSERT_EQ(scene.rfind(opening, 0), 0u) << "fixture scenes open with their object list";
    // The inserted object ends with a comma, so the fixture's list must hold at least one object
    // of its own after it. The controller becomes the first object in the list.
    scene.insert(opening.size(), R"({ "name": "Game", "components": [ { "type": "GameManager" } ] },)");
    quillbrook::GameHost host(config());
    EXPECT_NO_THROW(host.loader().loadSceneText(host.world(), scene, c.file));
    EXPECT_NE(host.world().findPath(c.object), nullptr);
}

// Test names may hold only letters, digits and underscores and must differ within the suite. The
// component type meets both, while a file name with its dot would not; a second row for the same
// component would need another name.
INSTANTIATE_TEST_SUITE_P(Dependants, WithoutTheGameController,
                         ::testing::Values(Dependant{"unit.json", "/Squad/Hero", "PlayerManager"},
                                           Dependant{"terrain.json", "/Battlefield/Terrain", "TerrainManager"},
                                           Dependant{"precision_bar.json", "/Canvas/PrecisionBar", "PrecisionManager"},
                                           Dependant{"upgrade_panel.json", "/Canvas/FormButtons", "UpgradeButtons"},
                                           Dependant{"result_dialog.json", "/Canvas/BoxWatchAd", "BoxWatchAd"},
                                           Dependant{"win_lose_panel.json", "/Canvas/BoxGameOver", "BoxGameOver"},
                                           Dependant{"settings_dialog.json", "/Canvas/BoxSetting", "BoxSetting"},
                                           Dependant{"offline_earnings.json", "/Earnings", "CheckEarning"}),
                         [](const auto& info) { return std::string(info.param.component); });

// Outside a loaded scene nothing checked the companions: the first use fails, naming who needed it.
TEST(GameManagerNeeded, AComponentBuiltInCodeFailsNamingItselfInsteadOfReadingNull) {
    // No scene is started on this host, so the load-time check has no part in it. Adding the
    // component succeeds without a controller, and the exception comes from the first call that
    // needs one. The whole text is compared, including the object's path.
    quillbrook::GameHost host(config());
    TerrainManager& terrain = host.world().createObject("Field").addComponent<TerrainManager>();
    ASSERT_EQ(GameManager::instane, nullptr);
    try {
        terrain.CreateEnemys();
        FAIL() << "planned a wave without a game controller";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "TerrainManager on /Field needs a GameManager, and there is none");
    }
}

}  // namespace
