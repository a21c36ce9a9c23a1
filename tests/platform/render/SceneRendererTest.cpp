#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/core/ActiveSwitch.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DefaultSprites.h"
#include "platform/render/MeshShape.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/Visibility.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace qb {
namespace {

class SceneRendererTest : public ::testing::Test {
protected:
    SceneRendererTest() : renderer_(atlas_) {
        registerPlatformTypes(types_);
        world_.setAssetLoader(&loader_);
        DefaultSprites::addTo(atlas_);
        loader_.loadSceneFile(world_, std::filesystem::path(QB_TEST_SCENES_DIR) / "screen" / "render.json");
        world_.frame(1.0f / 60.0f);
    }
    World& world() { return world_; }
    GameObject& object(std::string_view path) {
        GameObject* o = world().findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    Rect2D layoutRect(std::string_view path) {
        Rect r = *UiLayout::rectOf(object(path));
        return {r.x, r.y, r.width, r.height};
    }
    const DrawList& build() {
        renderer_.build(world(), list_);
        return list_;
    }
    std::vector<UiQuad> quads() {
        std::vector<UiQuad> out;
        for (const UiElement& e : list_.ui())
            if (const auto* q = std::get_if<UiQuad>(&e)) out.push_back(*q);
        return out;
    }

    TypeRegistry types_;
    Log log_;
    World world_{types_, log_};
    SceneLoader loader_{QB_TEST_SCENES_DIR};
    SpriteAtlas atlas_;
    SceneRenderer renderer_;
    DrawList list_;
};

TEST_F(SceneRendererTest, MeshShapesOfOneKindShareOneBatchAndHiddenObjectsDrawNothing) {
    const DrawList& list = build();
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].mesh, meshIdOf(MeshKind::box));
    ASSERT_EQ(list.batches()[0].instances.size(), 2u);
    EXPECT_EQ(list.batches()[0].instances[0].color, (Color{1, 0, 0, 1}));
    // World matrix of UnitA: translation at (1, 1, 2).
    const Mat4& m = list.batches()[0].instances[0].world;
    EXPECT_FLOAT_EQ(m.m[12], 1);
    EXPECT_FLOAT_EQ(m.m[13], 1);
    EXPECT_FLOAT_EQ(m.m[14], 2);
    EXPECT_TRUE(list.texts().empty());  // the hidden object's 3D text
}

TEST_F(SceneRendererTest, ShadowLiesOnTheGroundAndBarFollowsItsObject) {
    const DrawList& list = build();
    ASSERT_EQ(list.shadows().size(), 1u);
    EXPECT_FLOAT_EQ(list.shadows()[0].position.x, 1);
    EXPECT_FLOAT_EQ(list.shadows()[0].position.y, 0);
    EXPECT_FLOAT_EQ(list.shadows()[0].position.z, 2);
    EXPECT_FLOAT_EQ(list.shadows()[0].radius, 0.6f);
    ASSERT_EQ(list.bars().size(), 1u);
    EXPECT_FLOAT_EQ(list.bars()[0].position.y, 3);
    EXPECT_FLOAT_EQ(list.bars()[0].fill, 1);
}

// A unit sinking into the ground at its death takes its shadow with it: full while the mesh's
// middle is above the ground, fading and narrowing below it, gone a shadow's radius under (the
// shadow stayed whole on the ground until the sunk unit was hidden).
TEST_F(SceneRendererTest, AShadowSinksWithItsMeshAndIsGoneOnceTheMeshIsUnder) {
    struct Case {
        float height;
        float cast;  // the share of the shadow's radius and darkness left; 0: none drawn
    };
    const Case cases[] = {{1, 1}, {0, 1}, {-0.15f, 0.75f}, {-0.3f, 0.5f}, {-0.6f, 0}, {-2, 0}};
    GameObject& unit = object("/UnitA");
    MeshShape& shape = *unit.getComponent<MeshShape>();
    shape.shadowOpacity = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        unit.setLocalPosition({1, c.height, 2});
        const DrawList& list = build();
        if (c.cast == 0) {
            EXPECT_TRUE(list.shadows().empty());
            continue;
        }
        ASSERT_EQ(list.shadows().size(), 1u);
        EXPECT_FLOAT_EQ(list.shadows()[0].position.y, 0);
        EXPECT_NEAR(list.shadows()[0].radius, 0.6f * c.cast, 1e-5f);
        EXPECT_NEAR(list.shadows()[0].opacity, 0.5f * c.cast, 1e-5f);
    }
}

TEST_F(SceneRendererTest, CameraAndLightComeFromTheScene) {
    const DrawList& list = build();
    const Camera& camera = *object("/Main Camera").getComponent<Camera>();
    Mat4 view = cameraView(camera), projection = cameraProjection(camera, 720.0f / 1280.0f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(list.camera().view.m[i], view.m[i]) << i;
        EXPECT_FLOAT_EQ(list.camera().projection.m[i], projection.m[i]) << i;
    }
    EXPECT_EQ(list.clearColor(), camera.clearColor);
    // The sun points straight down; its colours are dim enough to be kept as they are.
    EXPECT_NEAR(list.lighting().direction.y, -1, 1e-5f);
    EXPECT_FLOAT_EQ(list.lighting().color.r, 0.5f);
    EXPECT_FLOAT_EQ(list.lighting().ambient.r, 0.25f);
}

// The picture may be framed apart from the camera's place: the draw list's view and eye are the
// drawn ones, while the camera (which the game's own decisions read) stays where it is; the fog
// and the shadows' darkness come from the scene.
TEST_F(SceneRendererTest, TheDrawnFramingFogAndShadowDarknessComeFromTheScene) {
    Camera& camera = *object("/Main Camera").getComponent<Camera>();
    const Vec3 own = camera.gameObject().position();
    camera.drawnOffset = {0, 1, -2};
    camera.drawnPitch = -10;
    camera.fogStart = 20;
    camera.fogEnd = 60;
    object("/UnitA").getComponent<MeshShape>()->shadowOpacity = 0.6f;
    const DrawList& list = build();
    EXPECT_EQ(list.camera().position, (Vec3{own.x, own.y + 1, own.z - 2}));
    Mat4 drawn = cameraDrawnView(camera), ownView = cameraView(camera);
    bool differs = false;
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(list.camera().view.m[i], drawn.m[i]) << i;
        differs = differs || std::fabs(drawn.m[i] - ownView.m[i]) > 1e-3f;
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(camera.gameObject().position(), own);
    // Turned up by 10 degrees: the drawn view looks 30 degrees below the horizon instead of 40.
    Vec3 forward{-drawn.m[2], -drawn.m[6], -drawn.m[10]};
    EXPECT_NEAR(std::asin(-forward.y) / kDegToRad, 30, 1e-3f);
    EXPECT_TRUE(list.fog().on());
    EXPECT_FLOAT_EQ(list.fog().start, 20);
    EXPECT_FLOAT_EQ(list.fog().end, 60);
    EXPECT_EQ(list.fog().color, camera.clearColor);
    ASSERT_EQ(list.shadows().size(), 1u);
    EXPECT_FLOAT_EQ(list.shadows()[0].opacity, 0.6f);
}

TEST_F(SceneRendererTest, SceneIsSeenWithPlusXToTheRight) {
    const DrawList& list = build();
    Mat4 vp = list.camera().projection * list.camera().view;
    auto screenX = [&](Vec3 p) {
        float x = vp.m[0] * p.x + vp.m[4] * p.y + vp.m[8] * p.z + vp.m[12];
        float w = vp.m[3] * p.x + vp.m[7] * p.y + vp.m[11] * p.z + vp.m[15];
        return x / w;
    };
    EXPECT_GT(screenX({3, 0, 5}), screenX({-3, 0, 5}));
}

TEST_F(SceneRendererTest, CanvasElementsComeInDrawOrderAtTheirLayoutRects) {
    build();
    std::vector<UiQuad> q = quads();
    ASSERT_EQ(q.size(), 5u);  // panel, button, gauge, slider fill, slider handle
    EXPECT_EQ(q[0].rect, layoutRect("/Canvas/Panel"));
    EXPECT_EQ(q[0].sprite, atlas_.find("panel"));
    EXPECT_EQ(q[1].rect, layoutRect("/Canvas/Play"));
    EXPECT_EQ(q[1].sprite, atlas_.find("button"));
    EXPECT_EQ(q[1].color, (Color{1, 128.0f / 255.0f, 0, 1}));
    EXPECT_EQ(q[2].rect, layoutRect("/Canvas/Gauge"));
    EXPECT_EQ(q[2].fill, FillMethod::radial);
    EXPECT_FLOAT_EQ(q[2].fillAmount, 0.3f);
    // The button's label sits between the button and the gauge, its outline under it.
    std::size_t button = 0, gauge = 0, label = 0;
    for (std::size_t i = 0; i < list_.ui().size(); ++i) {
        if (const auto* quad = std::get_if<UiQuad>(&list_.ui()[i])) {
            if (quad->sprite == atlas_.find("button")) button = i;
            if (quad->sprite == atlas_.find("ring")) gauge = i;
        } else {
            const UiText& t = std::get<UiText>(list_.ui()[i]);
            EXPECT_EQ(t.text, "PLAY");
            EXPECT_EQ(t.hAlign, HAlign::left);
            EXPECT_FLOAT_EQ(t.fontSize, 48);
            label = i;
        }
    }
    EXPECT_LT(button, label);
    EXPECT_LT(label, gauge);
    const UiText& top = std::get<UiText>(list_.ui()[label]);
    EXPECT_EQ(top.rect, layoutRect("/Canvas/Play/Label"));
    EXPECT_EQ(top.color, (Color{1, 1, 1, 1}));
}

TEST_F(SceneRendererTest, SliderCutsItsFillAndMovesItsHandleToTheValue) {
    struct Case {
        float value;
    };
    for (Case c : {Case{0}, Case{0.25f}, Case{1}}) {
        object("/Canvas/Volume").getComponent<Slider>()->setValue(c.value);
        build();
        std::vector<UiQuad> q = quads();
        ASSERT_EQ(q.size(), 5u);
        Rect2D bar = layoutRect("/Canvas/Volume");
        EXPECT_FLOAT_EQ(q[3].rect.x, bar.x) << c.value;
        EXPECT_FLOAT_EQ(q[3].rect.width, bar.width * c.value) << c.value;
        EXPECT_FLOAT_EQ(q[4].rect.x + q[4].rect.width * 0.5f, bar.x + bar.width * c.value) << c.value;
        EXPECT_FLOAT_EQ(q[4].rect.height, 60) << c.value;
    }
}

TEST_F(SceneRendererTest, ButtonImageShowsPressedAndDisabledStates) {
    Button& button = *object("/Canvas/Play").getComponent<Button>();
    const Color base = object("/Canvas/Play").getComponent<Image>()->color;
    struct Case {
        bool interactable, pressed;
        Color expected;
    };
    const Case cases[] = {
        {true, false, base},
        {true, true, SceneRenderer::pressedColor(base)},
        {false, false, SceneRenderer::disabledColor(base)},
        {false, true, SceneRenderer::disabledColor(base)},
    };
    for (const Case& c : cases) {
        button.interactable = c.interactable;
        button.pressed = c.pressed;
        build();
        EXPECT_EQ(quads()[1].color, c.expected) << c.interactable << c.pressed;
    }
    EXPECT_LT(SceneRenderer::pressedColor(base).r, base.r);
    Color grey = SceneRenderer::disabledColor(base);
    EXPECT_FLOAT_EQ(grey.r, grey.g);
    EXPECT_FLOAT_EQ(grey.g, grey.b);
}

// The draw walk skips trees that hold nothing drawn; every way a drawn component comes into or
// leaves a tree is seen, and the matrices follow moves made after the last draw.
TEST_F(SceneRendererTest, MeshesAreDrawnWhereverTheyComeToBeAndNotAfterTheyGo) {
    struct Case {
        const char* name;
        std::function<void(World&, GameObject& bare, GameObject& unit)> apply;
        std::vector<float> boxX;  // x of each box drawn, in drawing order
    };
    const Case cases[] = {
        {"nothing changes", [](World&, GameObject&, GameObject&) {}, {1, -1}},
        {"a mesh added to a bare tree's child",
         [](World& w, GameObject& bare, GameObject&) {
             GameObject& child = w.createObject("child", &bare);
             child.addComponent<MeshShape>();
         },
         {1, -1, 0.5f}},
        {"a drawn unit moved under a bare tree",
         [](World&, GameObject& bare, GameObject& unit) { unit.setParent(&bare, false); },
         {-1, 1.5f}},
        {"a drawn unit moved under a bare tree, which then moves",
         [](World&, GameObject& bare, GameObject& unit) {
             unit.setParent(&bare, false);
             bare.setLocalPosition({-50, 0, 0});
         },
         {-1, -49}},
        {"a drawn unit destroyed", [](World& w, GameObject&, GameObject& unit) { w.destroy(unit); }, {-1}},
        {"a drawn unit's copy spawned under a bare tree",
         [](World& w, GameObject& bare, GameObject& unit) { w.spawn(unit, bare); },
         {1, -1, 1.5f}},
        {"a mesh added to a bare root itself",
         [](World&, GameObject& bare, GameObject&) { bare.addComponent<MeshShape>(); },
         {1, -1, 0.5f}},
        {"meshes past the 31st component of an object, in their order",
         [](World&, GameObject& bare, GameObject&) {
             for (int i = 0; i < 32; ++i) bare.addComponent<ActiveSwitch>();
             bare.addComponent<MeshShape>();
             bare.addComponent<ActiveSwitch>();
             bare.addComponent<MeshShape>().mesh = "sphere";
             bare.addComponent<MeshShape>();
         },
         {1, -1, 0.5f, 0.5f}},
        {"a drawn unit taken from under a bare tree to be a root again",
         [](World&, GameObject& bare, GameObject& unit) {
             unit.setParent(&bare, false);
             unit.setParent(nullptr, false);
         },
         {-1, 1}},
        {"a drawn root destroyed and a copy of it spawned as a root: the roots after it close up",
         [](World& w, GameObject&, GameObject& unit) {
             w.spawn(unit, {3, 0, 0}, Quat{});
             w.destroy(unit);
         },
         {-1, 3}},
        {"the first unit moves after it was drawn",
         [](World&, GameObject&, GameObject& unit) {
             unit.setLocalPosition({7, 1, 2});
         },
         {7, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypeRegistry types;
        registerPlatformTypes(types);
        Log log;
        World world(types, log);
        SceneLoader loader(QB_TEST_SCENES_DIR);
        world.setAssetLoader(&loader);
        loader.loadSceneFile(world, std::filesystem::path(QB_TEST_SCENES_DIR) / "screen" / "render.json");
        world.frame(1.0f / 60.0f);
        GameObject& bare = world.createObject("bare");
        bare.setLocalPosition({0.5f, 0, 0});
        DrawList list;
        renderer_.build(world, list);  // matrices cached before the change
        c.apply(world, bare, *world.findPath("/UnitA"));
        world.frame(1.0f / 60.0f);
        renderer_.build(world, list);
        std::vector<float> xs;
        for (const MeshBatch& batch : list.batches())
            if (batch.mesh == meshIdOf(MeshKind::box))
                for (const MeshInstance& box : batch.instances) xs.push_back(box.world.m[12]);
        EXPECT_EQ(xs, c.boxX);
    }
}

TEST_F(SceneRendererTest, DrawCallsDoNotGrowWithTheNumberOfUnits) {
    GameObject& unit = object("/UnitB");
    int spawned = 0;
    // The scene's two units plus copies of one of them.
    auto callsWith = [&](int units) {
        for (; spawned + 2 < units; ++spawned)
            world().spawn(unit, {static_cast<float>(spawned % 40), 0.5f, static_cast<float>(spawned / 40)}, Quat{});
        return build().drawCallCount();
    };
    int ten = callsWith(10);
    EXPECT_EQ(list_.batches()[0].instances.size(), 10u);
    int thousand = callsWith(1000);
    EXPECT_EQ(list_.batches()[0].instances.size(), 1000u);
    EXPECT_EQ(ten, thousand);
    EXPECT_LE(thousand, 32);
}

TEST_F(SceneRendererTest, ArtNothingRegisteredIsLoggedOncePerNameNamingTheObjectThatAskedForIt) {
    Log art;
    renderer_.setLog(&art);
    struct Ask {
        const char* path;
        const char* texture;  // a TexturedImage added with this name, or null
        const char* sprite;   // the Image's sprite, or null to keep it
    };
    const Ask asks[] = {
        {"/Canvas/Panel", "panel", "nope"},   // a texture name that is a sprite draws it, quietly
        {"/Canvas/Play", "nebula", nullptr},  // neither a texture nor a sprite
        {"/Canvas/Gauge", nullptr, "nope"},   // the same unknown sprite again: no second line
    };
    for (const Ask& ask : asks) {
        GameObject& o = object(ask.path);
        if (ask.texture) o.addComponent<TexturedImage>().texture.name = ask.texture;
        if (ask.sprite) o.getComponent<Image>()->sprite.name = ask.sprite;
    }
    // Mesh names are checked when a scene loads, but code and tools can still set one.
    object("/UnitB").getComponent<MeshShape>()->mesh = "slab";

    for (int frame = 0; frame < 3; ++frame) build();
    EXPECT_EQ(art.lines(), (std::vector<std::string>{"render: unknown mesh 'slab' asked for by /UnitB",
                                                     "render: unknown sprite 'nope' asked for by /Canvas/Panel",
                                                     "render: unknown texture 'nebula' asked for by /Canvas/Play"}));
    // Each still draws: white, or as a box.
    ASSERT_EQ(list_.batches().size(), 1u);
    EXPECT_EQ(list_.batches()[0].mesh, meshIdOf(MeshKind::box));
    EXPECT_EQ(list_.batches()[0].instances.size(), 2u);
    std::vector<UiQuad> q = quads();
    ASSERT_GE(q.size(), 4u);
    EXPECT_EQ(q[0].sprite, atlas_.find("panel"));  // the Panel's textured image
    EXPECT_EQ(q[1].sprite, kNoSprite);             // its image
    EXPECT_EQ(q[2].sprite, kNoSprite);             // the Play's textured image
}

// A unit hit flashes towards white over all of its meshes, however deep, and fades back; other
// units and the meshes' alpha are untouched, and a flash stands still while time does.
TEST_F(SceneRendererTest, AHitFlashTintsTheWholeUnitAndFadesBackOverItsSeconds) {
    GameObject& unit = world().createObject("Flashed");
    auto& tint = unit.addComponent<MeshTint>();
    tint.flashAmount = 0.8f;
    tint.flashSeconds = 0.2f;
    GameObject& body = world().createObject("Body", &unit);
    body.addComponent<MeshShape>().mesh = "sphere";
    body.getComponent<MeshShape>()->color = {0.2f, 0.4f, 0.6f, 0.5f};
    GameObject& arm = world().createObject("Arm", &world().createObject("Rig", &body));
    arm.addComponent<MeshShape>().mesh = "sphere";
    arm.getComponent<MeshShape>()->color = {0, 0, 0, 1};
    world().frame(1.0f / 60.0f);

    auto sphereColours = [&] {
        std::vector<Color> out;
        for (const MeshBatch& batch : build().batches())
            if (batch.mesh == meshIdOf(MeshKind::sphere))
                for (const MeshInstance& i : batch.instances) out.push_back(i.color);
        return out;
    };
    auto near = [](std::vector<Color> got, std::vector<Color> want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].r, want[i].r, 1e-4f) << i;
            EXPECT_NEAR(got[i].g, want[i].g, 1e-4f) << i;
            EXPECT_NEAR(got[i].b, want[i].b, 1e-4f) << i;
            EXPECT_FLOAT_EQ(got[i].a, want[i].a) << i;
        }
    };
    const std::vector<Color> plain{{0.2f, 0.4f, 0.6f, 0.5f}, {0, 0, 0, 1}};
    near(sphereColours(), plain);

    tint.flash(world().time().time);
    near(sphereColours(), {{0.84f, 0.88f, 0.92f, 0.5f}, {0.8f, 0.8f, 0.8f, 1}});
    // Frozen time holds the flash where it is.
    world().time().timeScale = 0;
    world().frame(0.1f);
    near(sphereColours(), {{0.84f, 0.88f, 0.92f, 0.5f}, {0.8f, 0.8f, 0.8f, 1}});
    world().time().timeScale = 1;
    world().frame(0.1f);  // half way: 0.4
    near(sphereColours(), {{0.52f, 0.64f, 0.76f, 0.5f}, {0.4f, 0.4f, 0.4f, 1}});
    world().frame(0.15f);
    near(sphereColours(), plain);
    // The scene's other units never flashed.
    EXPECT_EQ(build().batches()[0].instances[0].color, (Color{1, 0, 0, 1}));

    // A lasting tint stays; a flash over it still shows, and a stronger tint deeper down wins there.
    // (The body is lighter than black, so the tint reaches 0.5 * (1 + 2 * 0.363) there.)
    tint.amount = 0.5f;
    tint.color = {0, 0, 0, 1};
    near(sphereColours(), {{0.02738f, 0.05476f, 0.08214f, 0.5f}, {0, 0, 0, 1}});
    auto& deeper = arm.addComponent<MeshTint>();
    deeper.color = {1, 0, 0, 1};
    deeper.amount = 1;
    near(sphereColours(), {{0.02738f, 0.05476f, 0.08214f, 0.5f}, {1, 0, 0, 1}});
}

// The units' salmon flash at its peak over their own colours: the dark ones blend by the flash's
// amount as always, and every light one changes nearly as much as the darkest does (a plain blend
// moved bone and gold barely more than half as far, white to a pale pink).
TEST_F(SceneRendererTest, AHitFlashChangesALightUnitAsMuchAsADarkOne) {
    struct Hex {
        static Color of(const char* s) {
            unsigned v = static_cast<unsigned>(std::stoul(s + 1, nullptr, 16));
            return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
        }
    };
    const Color flash = Hex::of("#ff7a6b");
    const float peak = 0.65f;
    struct Case {
        const char* name;
        const char* colour;
        bool light;
    };
    const Case cases[] = {
        {"eyes", "#1b1b2f", false}, {"armour", "#495057", false}, {"goblin", "#6a994e", false},
        {"bone", "#dee2e6", true},  {"skull", "#f8f9fa", true},   {"white", "#ffffff", true},
        {"gold", "#fff3b0", true},  {"ice", "#9bf6ff", true},
    };
    auto distance = [](Color a, Color b) {
        return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
    };

    GameObject& unit = world().createObject("Unit");
    auto& tint = unit.addComponent<MeshTint>();
    tint.color = flash;
    tint.flashAmount = peak;
    for (const Case& c : cases) {
        GameObject& part = world().createObject(c.name, &unit);
        part.addComponent<MeshShape>().mesh = "cone";
        part.getComponent<MeshShape>()->color = Hex::of(c.colour);
    }
    world().frame(1.0f / 60.0f);
    tint.flash(world().time().time);

    std::vector<Color> drawn;
    for (const MeshBatch& batch : build().batches())
        if (batch.mesh == meshIdOf(MeshKind::cone))
            for (const MeshInstance& i : batch.instances) drawn.push_back(i.color);
    ASSERT_EQ(drawn.size(), std::size(cases));

    float darkest = distance(Hex::of(cases[0].colour), drawn[0]);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        Color base = Hex::of(cases[i].colour);
        if (!cases[i].light) {
            Color blend{base.r + (flash.r - base.r) * peak, base.g + (flash.g - base.g) * peak,
                        base.b + (flash.b - base.b) * peak, 1};
            EXPECT_NEAR(drawn[i].r, blend.r, 1e-4f) << cases[i].name;
            EXPECT_NEAR(drawn[i].g, blend.g, 1e-4f) << cases[i].name;
            EXPECT_NEAR(drawn[i].b, blend.b, 1e-4f) << cases[i].name;
        }
        if (cases[i].light) {
            EXPECT_GE(distance(base, drawn[i]), 0.8f * darkest) << cases[i].name;
        }
    }
}

}  // namespace
}  // namespace qb
