// Scene files are all or nothing: a bad one is rejected with its file, object path and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneError.h"
#include "platform/scene/SceneLoader.h"

namespace qb {
namespace {

// Both the loader and the animation system are rooted here, so paths such as
// "templates/missing.json" in the scene texts are relative to this folder.
const std::filesystem::path kAssets = std::filesystem::path(QB_TEST_SCENES_DIR) / "loader_assets";

// A scene's central component: counts its creations, so a rejected scene can be seen to have made none.
class Hub : public Component {
    QB_COMPONENT(Hub)
public:
    // Shared by the whole test program, not held per world, so each Loading sets it back to 0
    // before its scene is loaded.
    static inline int created = 0;
    // Registering the method under a name is what lets a scene's onClick binding refer to "Open"
    // as text.
    static void describe(TypeBuilder<Hub>& t) { t.method("Open", &Hub::Open); }
    void onCreate() override { ++created; }
    void Open() {}
};

// A component with fields of every kind the rejections need: paths, templates, numbers, and a
// method that animation events call with a whole number.
class Launcher : public Component {
    QB_COMPONENT(Launcher)
public:
    // Filled from object paths in the scene text; the "unknown path" case puts "/Nope" here and
    // expects the message to carry the index-free field name, components[0].points.
    std::vector<ObjectRef> points;
    // A list of template files. Most of the template rejections go through this field, since a
    // scene can name a file here and the loader must read it before the scene can be accepted.
    std::vector<Template> spares;
    Template shot;
    Template leftover;
    // A 32-bit range is expected of this field: 99999999999 is above 2147483647 and must be
    // refused, not wrapped to some other number.
    int hits = 0;
    float speed = 1;
    static void describe(TypeBuilder<Launcher>& t) {
        t.field("points", &Launcher::points);
        t.field("spares", &Launcher::spares);
        t.field("shot", &Launcher::shot);
        t.field("leftover", &Launcher::leftover);
        t.field("hits", &Launcher::hits);
        t.field("speed", &Launcher::speed);
        t.method("Fire", &Launcher::Fire);
    }
    // The body is empty because the tests care about the signature: an animation event naming
    // "Fire" has to supply an argument that fits an int.
    void Fire(int) {}
};

// Cannot work without a Hub somewhere in the scene.
class NeedsHub : public Component {
    QB_COMPONENT(NeedsHub)
public:
    // The need is declared on the type, so a scene with a NeedsHub is refused at load when no Hub
    // can be found, with no check written in the component.
    static void describe(TypeBuilder<NeedsHub>& t) { t.needsInScene<Hub>(); }
};

struct BadScene {
    // Used as the trace label, and the loop also compares it with "malformed JSON" to decide
    // whether to wrap the text.
    const char* name;
    // One object to be placed after the good root, except in the malformed case, which gives the
    // whole document.
    const char* text;
    std::vector<const char*> mentions;  // every one must appear in the message
};

// A valid first root, then the broken part, so a rejection has something to leave behind.
std::string scene(const std::string& broken) {
    // The argument must be a complete JSON object, as it is pasted after a comma. Passing {"name":
    // "A"} gives a document with roots /Good and /A, which is why bindings in the cases can target
    // "/Good".
    return R"({"objects": [{"name": "Good", "components": [{"type": "Hub"}]}, )" + broken + "]}";
}

// The engine's types and the fixtures above, a world and a loader on the fixture assets.
struct Loading {
    // The registry and the log are declared before the world built from them, so they are
    // constructed earlier and destroyed later than it.
    TypeRegistry types;
    Log log;
    std::unique_ptr<World> world;
    SceneLoader loader{kAssets};
    Loading() {
        registerPlatformTypes(types);
        types.add<Hub>();
        types.add<Launcher>();
        types.add<NeedsHub>();
        // The types are registered first, so the world is made with a registry that already knows
        // the platform's components and the three fixtures.
        world = std::make_unique<World>(types, log);
        world->setAssetLoader(&loader);
        // Lets the cases that give an Animator a controller file reach the animation data, so a
        // broken controller can be reported as part of the scene's own rejection.
        world->addSystem(std::make_unique<AnimationSystem>(kAssets));
        Hub::created = 0;
    }
    // Turns a load into a string that tests can compare: the exception's text when the scene is
    // refused, an empty string when it is accepted. Other exception types are not caught and fail
    // the test.
    std::string loadError(const std::string& text) {
        try {
            // The last argument is just the name to report for the text; the cases look for it in
            // the message, so changing it here breaks their expectations.
            loader.loadSceneText(*world, text, "scenes/bad.json");
        } catch (const SceneError& e) {
            return e.what();
        }
        return "";
    }
};

TEST(SceneLoader, RejectsABadDocumentNamingFileObjectAndField) {
    // The numeric rows sit on different limits. 1e400 is beyond a double (about 1.8e308) and fails
    // as JSON; 1e39 is a valid double but beyond a float (about 3.4e38), so the field refuses it.
    // 3e38 fits a float yet no int, and 18446744073709551615 is 2^64 - 1, which would become -1 if
    // cut to 32 bits. The layer rows thus guard against converting before checking the range.
    const BadScene cases[] = {
        {"malformed JSON", R"({"objects": [{"name": "A",)", {"scenes/bad.json", "not valid JSON"}},
        // Syntax the parser takes, but no real holds the number.
        {"number beyond any real",
         R"({"name": "A", "position": [1e400, 0, 0]})",
         {"scenes/bad.json", "not valid JSON"}},
        {"number below any real", R"({"name": "A", "layer": -1e400})", {"scenes/bad.json", "not valid JSON"}},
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
         R"({"name": "A", "components": [{"type": "Launcher", "points": ["/Nope"]}]})",
         {"scenes/bad.json", "object /A", "components[0].points", "/Nope"}},
        {"unknown bound method",
         R"({"name": "A", "components": [{"type": "Button", "onClick": {"target": "/Good", "method": "ButNope"}}]})",
         {"scenes/bad.json", "object /A", "components[0].onClick", "ButNope"}},
        {"unknown template file",
         R"({"name": "A", "components": [{"type": "Launcher", "spares": ["templates/missing.json"]}]})",
         {"scenes/bad.json", "object /A", "components[0].spares", "templates/missing.json"}},
        {"broken template",
         R"({"name": "A", "components": [{"type": "Launcher", "spares": ["templates/broken_field.json"]}]})",
         {"scenes/bad.json", "object /A", "components[0].spares", "templates/broken_field.json", "noSuchField"}},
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
         R"({"name": "A", "components": [{"type": "Launcher", "hits": 99999999999}]})",
         {"object /A", "components[0].hits", "out of range"}},
        {"string where a number goes",
         R"({"name": "A", "components": [{"type": "Launcher", "speed": "fast"}]})",
         {"object /A", "components[0].speed", "expected a number"}},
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
         R"({"name": "A", "components": [{"type": "Button", "onClick": {"target": "/Good", "method": "Open", "argument": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}}]})",
         {"scenes/bad.json", "deeper than"}},
        {"template that spawns itself",
         R"({"name": "A", "components": [{"type": "Launcher", "spares": ["templates/self_projectile.json"]}]})",
         {"scenes/bad.json", "components[0].spares", "templates/self_projectile.json", "shot", "refers to itself"}},
        {"templates that spawn each other",
         R"({"name": "A", "components": [{"type": "Launcher", "spares": ["templates/loop_a.json"]}]})",
         {"templates/loop_a.json", "templates/loop_b.json", "leftover", "refers to itself"}},
        {"template whose projectile is its own root",
         R"({"name": "A", "components": [{"type": "Launcher", "spares": ["templates/root_projectile.json"]}]})",
         {"templates/root_projectile.json", "object /Shot/Gun", "shot", "contains the object"}},
        {"animation event argument that does not parse",
         R"({"name": "A", "components": [{"type": "Launcher"}, {"type": "Animator", "controller": "animations/bad_argument.json"}]})",
         {"scenes/bad.json", "object /A", "components[1].controller", "animations/bad_argument.json", "Fire",
          "'first'"}},
        {"broken animation inside a template",
         R"({"name": "A", "components": [{"type": "Launcher", "spares": ["templates/broken_animation.json"]}]})",
         {"templates/broken_animation.json", "animations/broken.json", "states[0].clip", "Nope"}},
    };
    for (const BadScene& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world, loader and counter for each row, so neither roots nor cached templates from
        // one rejection can influence the next.
        Loading l;
        // The malformed row must stay unclosed. Wrapped by scene() it would be broken in a
        // different place, so it is handed over as it stands; renaming that row means changing
        // this comparison too.
        std::string text = std::string(c.name) == "malformed JSON" ? c.text : scene(c.text);
        std::string message = l.loadError(text);
        // A failed ASSERT leaves the whole test, so the first row wrongly accepted stops the ones
        // after it, whereas a missing mention below is reported and the loop goes on.
        ASSERT_FALSE(message.empty()) << "accepted";
        // The fragments are searched separately and in no fixed order, which leaves the wording of
        // the message free as long as it names the file, object and field.
        for (const char* m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
        // The Good root is valid and comes first, so a loader that built objects while still
        // reading would leave it here.
        EXPECT_TRUE(l.world->roots().empty()) << "a rejected scene leaves nothing behind";
        EXPECT_EQ(Hub::created, 0) << "no component of a rejected scene was created";
        // Running a frame gives anything left waiting in the world a chance to appear before the
        // last check looks for a Hub.
        l.world->frame(0.1f);
        EXPECT_EQ(l.world->findComponent<Hub>(), nullptr);
    }
}

// The depth limit counts every value, lists and plain ones alike: the deepest allowed sits exactly
// at the limit (128 levels, the document being the first), one more is refused.
TEST(SceneLoader, RefusesValuesNestedPastTheLimitOnly) {
    struct Case {
        const char* name;
        // Six levels lie above the argument, so the innermost list sits at 6 + lists: 122 lists
        // reach exactly 128 and 123 reach 129.
        int lists;
        // A number inside the innermost list takes a level of its own: 6 + 121 + 1 = 128 is
        // allowed, 6 + 122 + 1 = 129 is not. The empty-list rows put nothing there.
        const char* innermost;
        bool refused;
    };
    // The argument is the seventh level: document, objects, object, components, component, onClick.
    for (Case c : {Case{"empty list at the limit", 122, "", false}, Case{"empty list past it", 123, "", true},
                   Case{"number at the limit", 121, "1", false}, Case{"number past it", 122, "1", true}}) {
        SCOPED_TRACE(c.name);
        // Opening and closing brackets are equal in number, so the text is valid JSON at any
        // depth; two lists around 1 would give [[1]].
        std::string argument = std::string(c.lists, '[') + c.innermost + std::string(c.lists, ']');
        Loading l;
        std::string message = l.loadError(
            scene(R"({"name": "A", "components": [{"type": "Button", "onClick": {"target": "/Good", "method": "Open", )"
                  R"("argument": )" +
                  argument + "}}]}"));
        // Compares just the presence of the depth message with the expectation. Open takes no
        // argument, so a row within the limit may still be refused for another reason without
        // failing this test.
        EXPECT_EQ(message.find("deeper than") != std::string::npos, c.refused) << message;
    }
}

TEST(SceneLoader, ABrokenTemplateStaysRejected) {
    // One Loading serves both attempts on purpose: whatever the loader remembers about the
    // template after the first failure is still there for the second.
    Loading l;
    std::string text =
        scene(R"({"name": "A", "components": [{"type": "Launcher", "spares": ["templates/broken_field.json"]}]})");
    EXPECT_FALSE(l.loadError(text).empty());
    EXPECT_FALSE(l.loadError(text).empty()) << "the second attempt must not find a half-read template";
}

TEST(SceneLoader, AcceptsTheFirstAndLastLayer) {
    // These are the two ends of the accepted range; the rejection table covers their neighbours,
    // -1 and 32.
    for (int layer : {0, 31}) {
        Loading l;
        EXPECT_EQ(l.loadError(scene(R"({"name": "A", "layer": )" + std::to_string(layer) + "}")), "");
        // ASSERT rather than EXPECT, because the next line dereferences the object found at this
        // path.
        ASSERT_NE(l.world->findPath("/A"), nullptr);
        EXPECT_EQ(l.world->findPath("/A")->layer(), layer);
    }
}

TEST(SceneLoader, LoadsAFixtureSceneFile) {
    Loading l;
    // Goes through the file entry point instead of loadError, so a SceneError is not caught here
    // and fails the test with its own message.
    l.loader.loadSceneFile(*l.world, kAssets / "menu.json");
    // Exactly one creation is expected, which also catches a load that builds the scene's
    // components twice.
    EXPECT_EQ(Hub::created, 1);
    EXPECT_NE(l.world->findPath("/Canvas/FormMenu/ButStart"), nullptr);
}

TEST(SceneLoader, RefusesASceneWhoseComponentsNeedACompanionWithoutOne) {
    // The same world is used for all three loads below. That matters for the last one: its scene
    // has no Hub, and it is accepted because of the Hub that the second load left in this world.
    Loading l;
    std::string message;
    // Caught by hand because loadError takes scene text, while this scene is read from a file
    // whose name must show up in the message.
    try {
        l.loader.loadSceneFile(*l.world, kAssets / "needs_hub.json");
    } catch (const SceneError& e) {
        message = e.what();
    }
    // Together these say which file, which object, which component on it and what is missing, so
    // the author of a scene can find the spot from the message alone.
    for (const char* part : {"needs_hub.json", "object /Canvas/Gauge", "components[0]", "NeedsHub needs a Hub"})
        EXPECT_NE(message.find(part), std::string::npos) << part << " in: " << message;
    // The scene's objects are well formed and just the companion is absent, so this shows that the
    // late refusal is as complete as one for bad syntax.
    EXPECT_EQ(l.world->findPath("/Canvas"), nullptr) << "nothing of the refused scene stays";
    // The same component with the companion anywhere in the scene loads.
    EXPECT_EQ(l.loadError(scene(R"({"name": "Gauge", "components": [{"type": "NeedsHub"}]})")), "");
    // And so does a later scene when the companion was kept from the one before.
    EXPECT_EQ(l.loadError(R"({"objects": [{"name": "Again", "components": [{"type": "NeedsHub"}]}]})"), "");
}

}  // namespace
}  // namespace qb
