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
        {"unknown type",
         R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]})",
         {"scenes/bad.json", "object /A/B", "components[0].type", "Nope"}},
        {"unknown field",
         R"({"name": "A", "components": [{"type": "Text", "colour": "#ffffff"}]})",
         {"scenes/bad.json", "object /A", "components[0].colour"}},
        {"unknown object property", R"({"name": "A", "colour": 1})", {"scenes/bad.json", "object /A", "'colour'"}},
        {"bad value",
         R"({"name": "A", "components": [{"type": "Text"}, {"type": "Image", "fillAmount": "full"}]})",
         {"scenes/bad.json", "object /A", "components[1].fillAmount"}},
        {"unknown path",
         R"({"name": "A", "components": [{"type": "TerrainManager", "pointEnemys": ["/Nope"]}]})",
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
        {"layer below 0",
         R"({"name": "A", "layer": -1})",
         {"scenes/bad.json", "object /A", "field 'layer'", "0 to 31"}},
        {"layer above 31",
         R"({"name": "A", "layer": 32})",
         {"scenes/bad.json", "object /A", "field 'layer'", "0 to 31"}},
        {"layer too large for an int", R"({"name": "A", "layer": 3e38})", {"object /A", "field 'layer'"}},
        {"layer far above 31", R"({"name": "A", "layer": 18446744073709551615})", {"object /A", "field 'layer'"}},
        {"layer as a string", R"({"name": "A", "layer": "8"})", {"object /A", "field 'layer'"}},
        {"active as a string", R"({"name": "A", "active": "yes"})", {"object /A", "field 'active'", "true or false"}},
        {"tag as a number", R"({"name": "A", "tag": 5})", {"object /A", "field 'tag'"}},
        {"null name", R"({"name": null})", {"scenes/bad.json", "non-empty name"}},
        {"position as text", R"({"name": "A", "position": "0,0,0"})", {"object /A", "field 'position'"}},
        {"position beyond a float",
         R"({"name": "A", "position": [1e39, 0, 0]})",
         {"object /A", "field 'position'", "out of range"}},
        {"float field beyond a float",
         R"({"name": "A", "components": [{"type": "Image", "fillAmount": 1e300}]})",
         {"object /A", "components[0].fillAmount", "out of range"}},
        {"int field beyond 32 bits",
         R"({"name": "A", "components": [{"type": "PlayerManager", "maxHealth": 99999999999}]})",
         {"object /A", "components[0].maxHealth", "out of range"}},
        {"string where a number goes",
         R"({"name": "A", "components": [{"type": "PlayerManager", "speedMove": "fast"}]})",
         {"object /A", "components[0].speedMove", "expected a number"}},
        {"enumeration number it does not name",
         R"({"name": "A", "components": [{"type": "Image", "fillMethod": 3}]})",
         {"object /A", "components[0].fillMethod", "not a value of the enumeration"}},
        {"negative radius",
         R"({"name": "A", "components": [{"type": "SphereVolume", "radius": -1}]})",
         {"object /A", "components[0].radius", "negative"}},
        {"negative capsule height",
         R"({"name": "A", "components": [{"type": "CapsuleVolume", "height": -2}]})",
         {"object /A", "components[0].height", "negative"}},
        {"negative box size",
         R"({"name": "A", "components": [{"type": "BoxVolume", "size": [1, -1, 1]}]})",
         {"object /A", "components[0].size", "negative"}},
        {"children nested too deep",
         R"({"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A", "children": [{"name": "A"}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]})",
         {"scenes/bad.json", "deeper than"}},
        {"binding argument nested too deep",
         R"({"name": "A", "components": [{"type": "Button", "onClick": {"target": "/Good", "method": "ButStartGame", "argument": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}}]})",
         {"scenes/bad.json", "deeper than"}},
        {"template that spawns itself",
         R"({"name": "A", "components": [{"type": "TerrainManager", "preTowers": ["templates/self_projectile.json"]}]})",
         {"scenes/bad.json", "components[0].preTowers", "templates/self_projectile.json", "myBullet",
          "refers to itself"}},
        {"templates that spawn each other",
         R"({"name": "A", "components": [{"type": "TerrainManager", "preTowers": ["templates/loop_a.json"]}]})",
         {"templates/loop_a.json", "templates/loop_b.json", "effectDie", "refers to itself"}},
        {"template whose projectile is its own root",
         R"({"name": "A", "components": [{"type": "TerrainManager", "preTowers": ["templates/root_projectile.json"]}]})",
         {"templates/root_projectile.json", "object /Shot/Gun", "myBullet", "contains the object"}},
        {"animation event argument that does not parse",
         R"({"name": "A", "components": [{"type": "EffectAttack"}, {"type": "Animator", "controller": "animations/bad_argument.json"}]})",
         {"scenes/bad.json", "object /A", "components[1].controller", "animations/bad_argument.json",
          "PlayEffectAttack", "'first'"}},
        {"broken animation inside a template",
         R"({"name": "A", "components": [{"type": "TerrainManager", "preTowers": ["templates/broken_animation.json"]}]})",
         {"templates/broken_animation.json", "animations/broken.json", "states[0].clip", "Nope"}},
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
    std::string text = scene(
        R"({"name": "A", "components": [{"type": "TerrainManager", "preTowers": ["templates/broken_field.json"]}]})");
    EXPECT_FALSE(loadError(host, text).empty());
    EXPECT_FALSE(loadError(host, text).empty()) << "the second attempt must not find a half-read template";
}

TEST(SceneLoader, AcceptsTheFirstAndLastLayer) {
    for (int layer : {0, 31}) {
        quillbrook::GameHost host(config());
        EXPECT_EQ(loadError(host, scene(R"({"name": "A", "layer": )" + std::to_string(layer) + "}")), "");
        ASSERT_NE(host.world().findPath("/A"), nullptr);
        EXPECT_EQ(host.world().findPath("/A")->layer(), layer);
    }
}

TEST(SceneLoader, LoadsTheFixtureGameScene) {
    quillbrook::GameHost host(config());
    host.startFile(QB_TEST_SCENES_DIR "/game.json");
    EXPECT_NE(GameManager::instane, nullptr);
    EXPECT_NE(host.world().findPath("/Canvas/FormMenu/ButStart"), nullptr);
}

TEST(SceneLoader, RefusesASceneWhoseComponentsNeedTheGameControllerWithoutOne) {
    quillbrook::GameHost host(config());
    std::string message;
    try {
        host.startFile(QB_TEST_SCENES_DIR "/no_game_controller.json");
    } catch (const qb::SceneError& e) {
        message = e.what();
    }
    for (const char* part : {"no_game_controller.json", "object /Canvas/PrecisionBar", "components[0]",
                             "PrecisionManager needs a GameManager"})
        EXPECT_NE(message.find(part), std::string::npos) << part << " in: " << message;
    EXPECT_EQ(host.world().findPath("/Canvas"), nullptr) << "nothing of the refused scene stays";
    // The same component with the controller anywhere in the scene loads.
    EXPECT_EQ(loadError(host, scene(R"({"name": "Bar", "components": [{"type": "PrecisionManager"}]})")), "");
}

}  // namespace
