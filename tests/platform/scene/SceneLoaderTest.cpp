// Scene files are all or nothing: a bad one is rejected with its file, object path and field.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "main/GameHost.h"
#include "platform/scene/SceneError.h"

namespace {

struct BadScene {
    const char* name;
    const char* text;
    std::vector<const char*> mentions;  // every one must appear in the message
};

// A valid first root, then the broken part, so a rejection has something to leave behind.
std::string scene(const std::string& broken) {
    return R"({"objects": [{"name": "Good", "components": [{"type": "GameManager"}]}, )" + broken + "]}";
}

quillbrook::HostConfig config() {
    quillbrook::HostConfig c;
    c.assets = QB_TEST_SCENES_DIR;
    return c;
}

std::string loadError(quillbrook::GameHost& host, const std::string& text) {
    try {
        host.loader().loadSceneText(host.world(), text, "scenes/bad.json");
    } catch (const qb::SceneError& e) {
        return e.what();
    }
    return "";
}

TEST(SceneLoader, RejectsABadDocumentNamingFileObjectAndField) {
    const BadScene cases[] = {
        {"malformed JSON", R"({"objects": [{"name": "A",)", {"scenes/bad.json", "not valid JSON"}},
        {"unknown type", R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]})",
         {"scenes/bad.json", "object /A/B", "components[0].type", "Nope"}},
        {"unknown field", R"({"name": "A", "components": [{"type": "Text", "colour": "#ffffff"}]})",
         {"scenes/bad.json", "object /A", "components[0].colour"}},
        {"unknown object property", R"({"name": "A", "colour": 1})", {"scenes/bad.json", "object /A", "'colour'"}},
        {"bad value", R"({"name": "A", "components": [{"type": "Text"}, {"type": "Image", "fillAmount": "full"}]})",
         {"scenes/bad.json", "object /A", "components[1].fillAmount"}},
        {"unknown path", R"({"name": "A", "components": [{"type": "TerrainManager", "pointEnemys": ["/Nope"]}]})",
         {"scenes/bad.json", "object /A", "components[0].pointEnemys", "/Nope"}},
        {"unknown bound method",
         R"({"name": "A", "components": [{"type": "Button", "onClick": {"target": "/Good", "method": "ButNope"}}]})",
         {"scenes/bad.json", "object /A", "components[0].onClick", "ButNope"}},
        {"unknown template file",
         R"({"name": "A", "components": [{"type": "TerrainManager", "preTowers": ["templates/missing.json"]}]})",
         {"scenes/bad.json", "object /A", "components[0].preTowers", "templates/missing.json"}},
        {"broken template",
         R"({"name": "A", "components": [{"type": "TerrainManager", "preTowers": ["templates/broken_field.json"]}]})",
         {"scenes/bad.json", "object /A", "components[0].preTowers", "templates/broken_field.json", "noSuchField"}},
    };
    for (const BadScene& c : cases) {
        SCOPED_TRACE(c.name);
        quillbrook::GameHost host(config());
        std::string text = std::string(c.name) == "malformed JSON" ? c.text : scene(c.text);
        std::string message = loadError(host, text);
        ASSERT_FALSE(message.empty()) << "accepted";
        for (const char* m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
        EXPECT_TRUE(host.world().roots().empty()) << "a rejected scene leaves nothing behind";
        EXPECT_EQ(GameManager::instane, nullptr) << "no component of a rejected scene was created";
        host.world().frame(0.1f);
        EXPECT_EQ(host.world().findComponent<GameManager>(), nullptr);
    }
}

TEST(SceneLoader, ABrokenTemplateStaysRejected) {
    quillbrook::GameHost host(config());
    std::string text =
        scene(R"({"name": "A", "components": [{"type": "TerrainManager", "preTowers": ["templates/broken_field.json"]}]})");
    EXPECT_FALSE(loadError(host, text).empty());
    EXPECT_FALSE(loadError(host, text).empty()) << "the second attempt must not find a half-read template";
}

TEST(SceneLoader, LoadsTheFixtureGameScene) {
    quillbrook::GameHost host(config());
    host.startFile(QB_TEST_SCENES_DIR "/game.json");
    EXPECT_NE(GameManager::instane, nullptr);
    EXPECT_NE(host.world().findPath("/Canvas/FormMenu/ButStart"), nullptr);
}

}  // namespace
