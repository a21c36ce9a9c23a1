/*
 * Fills a draw list with one fixed picture: a battlefield of meshes, shadows, bars and a world
 * label, and over it a screen layout of sprites and text. fill() empties the list, sets camera,
 * lighting and clear colour, then hands the same list to world() and hud(), which append to it.
 * The small helpers above them turn a unit, a sprite rectangle or a string into list entries. Time
 * enters through the units' bob and nowhere else, so two lists filled for the same second from the
 * same atlas hold the same entries, which is what lets pictures from two renderers be compared.
 */
#include "RendererTestScene.h"

#include <cmath>
#include <string>

#include "platform/render/SpriteAtlas.h"
#include "platform/ui/CanvasScaler.h"

namespace qb {
namespace {

// Turns about the vertical axis alone, in degrees. A mesh that has to tilt, like the rocks in
// world(), builds its matrix with Mat4::trs directly.
Mat4 place(Vec3 p, Vec3 scale, float yawDegrees = 0) { return Mat4::trs(p, Quat::euler({0, yawDegrees, 0}), scale); }

struct Unit {
    Vec3 position;
    Color body;
    Color hat;
    float health;
    bool enemy;
};

// The bob lifts the three body meshes, while the shadow and the health bar use the unbobbed
// position and stay still. Enemies are scaled by 0.9 in their heights as well as their sizes, so
// the parts keep touching: the head sits at 1.18 for a hero and at 1.062 for an enemy.
void addUnit(DrawList& list, const Unit& u, float bob) {
    const Color skin{1.0f, 0.84f, 0.70f, 1};
    Vec3 p = u.position + Vec3{0, bob, 0};
    float s = u.enemy ? 0.9f : 1.0f;
    list.addMesh(MeshKind::capsule, {u.body}, place(p + Vec3{0, 0.45f * s, 0}, Vec3{0.62f, 0.45f, 0.62f} * s));
    list.addMesh(MeshKind::sphere, {skin}, place(p + Vec3{0, 1.18f * s, 0}, Vec3{0.62f, 0.62f, 0.62f} * s));
    list.addMesh(MeshKind::cone, {u.hat}, place(p + Vec3{0, 1.68f * s, 0}, Vec3{0.62f, 0.55f, 0.62f} * s, 20));
    list.addShadow({u.position, 0.6f * s, 0.4f});
    list.addBar({u.position + Vec3{0, 2.25f * s, 0},
                 {0.9f, 0.12f},
                 u.health,
                 u.enemy ? Color{0.93f, 0.33f, 0.30f, 1} : Color{0.42f, 0.86f, 0.38f, 1},
                 {0.10f, 0.10f, 0.14f, 0.75f}});
}

// With the defaults the whole sprite is drawn; a fill method and an amount from 0 to 1 show part
// of it, as the radial gauge in hud() does.
void image(DrawList& list, Rect2D rect, Color color, SpriteId sprite, FillMethod fill = FillMethod::none,
           float amount = 1) {
    UiQuad q;
    q.rect = rect;
    q.color = color;
    q.sprite = sprite;
    q.fill = fill;
    q.fillAmount = amount;
    list.addUi(q);
}

// The dark copy is added first, 2 units to the right and 3 lower, so that the coloured text lies
// over it. Canvas y grows upwards here, hence the minus.
void shadowedText(DrawList& list, const std::string& s, Rect2D r, float size, Color c, HAlign h = HAlign::center) {
    list.addUi(UiText{s, {r.x + 2, r.y - 3, r.width, r.height}, size, {0, 0, 0, 0.28f}, h, VAlign::middle, 1, {}});
    list.addUi(UiText{s, r, size, c, h, VAlign::middle, 2, {}});
}

}  // namespace

// Clearing first lets a caller reuse one list for several times without piling up entries.
void RendererTestScene::fill(DrawList& list, float seconds) const {
    list.clear();
    RenderView cam;
    cam.position = {0, 15.5f, -12.5f};
    cam.view = Mat4::lookAt(cam.position, {0, 0, 2.6f}, {0, 1, 0});
    // The aspect ratio comes from the canvas reference size, not from the window, so the list does
    // not depend on the framebuffer it is drawn to.
    cam.projection =
        Mat4::perspective(38 * kDegToRad, CanvasScaler::kReferenceWidth / CanvasScaler::kReferenceHeight, 0.3f, 100);
    list.setCamera(cam);
    list.setLighting({});
    list.setClearColor({0.60f, 0.80f, 0.95f, 1});
    world(list, seconds);
    hud(list);
}

void RendererTestScene::world(DrawList& list, float seconds) const {
    // Ground, a sandy lane, grass tufts at the sides.
    list.addMesh(MeshKind::plane, {{0.56f, 0.80f, 0.46f, 1}}, place({0, 0, 4}, {16, 1, 34}));
    // Raised by 0.005 because two planes at the same height would compete in the depth test and
    // flicker.
    list.addMesh(MeshKind::plane, {{0.93f, 0.84f, 0.62f, 1}}, place({0, 0.005f, 4}, {5.2f, 1, 34}));
    const Vec3 trees[] = {{-4.6f, 0, -1},  {4.8f, 0, 1.5f}, {-5.2f, 0, 5},
                          {4.4f, 0, 7.5f}, {-4.2f, 0, 10},  {5.0f, 0, 12}};
    for (Vec3 t : trees) {
        list.addMesh(MeshKind::cylinder, {{0.55f, 0.38f, 0.26f, 1}}, place(t + Vec3{0, 0.4f, 0}, {0.28f, 0.4f, 0.28f}));
        list.addMesh(MeshKind::cone, {{0.30f, 0.62f, 0.36f, 1}}, place(t + Vec3{0, 1.5f, 0}, {1.5f, 1.7f, 1.5f}, 15));
        list.addShadow({t, 0.9f, 0.28f});
    }
    const Vec3 rocks[] = {{-3.2f, 0.2f, 3}, {3.3f, 0.2f, -0.5f}, {3.0f, 0.2f, 9}};
    // Rocks are turned about all three axes, which place() cannot do.
    for (Vec3 r : rocks)
        list.addMesh(MeshKind::box, {{0.72f, 0.72f, 0.76f, 1}},
                     Mat4::trs(r, Quat::euler({10, 35, 8}), {0.7f, 0.45f, 0.6f}));

    // The enemy tower at the far end of the lane.
    Vec3 tower{0, 0, 8.6f};
    list.addMesh(MeshKind::cylinder, {{0.80f, 0.76f, 0.72f, 1}}, place(tower + Vec3{0, 1.2f, 0}, {1.6f, 1.2f, 1.6f}));
    list.addMesh(MeshKind::box, {{0.66f, 0.62f, 0.60f, 1}}, place(tower + Vec3{0, 2.6f, 0}, {2.0f, 0.4f, 2.0f}, 45));
    list.addMesh(MeshKind::cone, {{0.86f, 0.36f, 0.34f, 1}}, place(tower + Vec3{0, 3.5f, 0}, {1.8f, 1.4f, 1.8f}, 22));
    list.addShadow({tower, 1.5f, 0.3f});
    list.addBar({tower + Vec3{0, 4.7f, 0}, {1.8f, 0.18f}, 0.7f, {0.93f, 0.33f, 0.30f, 1}, {0.1f, 0.1f, 0.14f, 0.75f}});
    list.addText({tower + Vec3{0, 5.2f, 0}, "Lv 3", 0.5f, {1, 1, 1, 1}});

    const Unit units[] = {
        {{-1.2f, 0, 0.0f}, {0.32f, 0.56f, 0.92f, 1}, {0.95f, 0.78f, 0.25f, 1}, 1.0f, false},
        {{0.0f, 0, -0.6f}, {0.36f, 0.76f, 0.56f, 1}, {0.30f, 0.44f, 0.82f, 1}, 0.8f, false},
        {{1.2f, 0, 0.1f}, {0.95f, 0.66f, 0.28f, 1}, {0.55f, 0.36f, 0.86f, 1}, 0.55f, false},
        {{-0.7f, 0, 1.4f}, {0.60f, 0.48f, 0.90f, 1}, {0.92f, 0.44f, 0.56f, 1}, 0.9f, false},
        {{-1.5f, 0, 4.6f}, {0.86f, 0.34f, 0.36f, 1}, {0.35f, 0.30f, 0.34f, 1}, 0.6f, true},
        {{0.4f, 0, 5.2f}, {0.86f, 0.34f, 0.36f, 1}, {0.35f, 0.30f, 0.34f, 1}, 0.3f, true},
        {{1.7f, 0, 4.2f}, {0.70f, 0.30f, 0.55f, 1}, {0.35f, 0.30f, 0.34f, 1}, 1.0f, true},
    };
    int i = 0;
    // The absolute sine keeps the lift between 0 and 0.06, so no unit sinks into the ground. The
    // running index shifts each unit by one radian: at 0 seconds the first is lifted by 0 and the
    // second by about 0.05.
    for (const Unit& u : units) addUnit(list, u, 0.06f * std::fabs(std::sin(seconds * 6.0f + static_cast<float>(i++))));
}

void RendererTestScene::hud(DrawList& list) const {
    // Sprites are found by name on each call. All rectangles below are x, y, width, height in
    // canvas units with y upwards, so the top bar has the large y values.
    const SpriteId panel = atlas_.find("panel"), button = atlas_.find("button"), circle = atlas_.find("circle");
    const SpriteId ring = atlas_.find("ring"), coin = atlas_.find("coin"), sound = atlas_.find("sound_on");
    const Color white{1, 1, 1, 1}, ink{0.27f, 0.29f, 0.36f, 1};

    // Top bar: coins, level title with progress, sound switch.
    image(list, {24, 1184, 220, 68}, {0.10f, 0.14f, 0.24f, 0.35f}, panel);
    image(list, {30, 1188, 60, 60}, white, coin);
    shadowedText(list, "1250", {100, 1184, 140, 68}, 40, white, HAlign::left);
    image(list, {632, 1180, 72, 76}, {0.30f, 0.62f, 0.95f, 1}, button);
    image(list, {644, 1196, 48, 48}, white, sound);
    shadowedText(list, "LEVEL 3", {160, 1150, 400, 90}, 64, white);
    image(list, {200, 1112, 320, 30}, {0.10f, 0.14f, 0.24f, 0.35f}, panel);
    // Progress is shown by the width of the rectangle, not by a fill amount: the track is 320
    // wide, less 4 on either side gives 312, and 60% of that is 187.2.
    image(list, {204, 1116, 312 * 0.6f, 22}, {1.0f, 0.80f, 0.26f, 1}, panel);

    // Bottom panel: three upgrades, the start button and a radial gauge.
    image(list, {24, 24, 672, 330}, {1, 1, 1, 0.94f}, panel);
    const char* icons[3] = {"heart", "sword", "boot"};
    const char* costs[3] = {"120", "250", "90"};
    const Color tints[3] = {{1.0f, 0.88f, 0.88f, 1}, {0.88f, 0.92f, 1.0f, 1}, {0.90f, 1.0f, 0.88f, 1}};
    for (int i = 0; i < 3; ++i) {
        // Cards are 132 wide at a step of 148, which leaves gaps of 16. They start at 52, 200 and
        // 348, and the last ends at 480, level with the right edge of the start button (52 + 428).
        float x = 52 + static_cast<float>(i) * 148;
        image(list, {x, 190, 132, 140}, tints[i], button);
        image(list, {x + 30, 244, 72, 72}, white, atlas_.find(icons[i]));
        image(list, {x + 22, 202, 32, 32}, white, coin);
        list.addUi(UiText{costs[i], {x + 58, 200, 70, 36}, 30, ink, HAlign::left, VAlign::middle, 0, {}});
    }
    image(list, {52, 48, 428, 120}, {0.38f, 0.80f, 0.40f, 1}, button);
    shadowedText(list, "FIGHT", {52, 60, 428, 106}, 60, white);

    // Three layers share this square: a pale full ring, the same ring filled to 30%, and a disc
    // inset by 26 on each side (160 - 52 = 108). Their order matters, since each covers part of
    // the one before.
    Rect2D gauge{512, 84, 160, 160};
    image(list, gauge, {0.27f, 0.29f, 0.36f, 0.12f}, ring);
    image(list, gauge, {1.0f, 0.70f, 0.22f, 1}, ring, FillMethod::radial, 0.3f);
    image(list, {gauge.x + 26, gauge.y + 26, 108, 108}, {1.0f, 0.95f, 0.82f, 1}, circle);
    list.addUi(UiText{"30%", gauge, 40, ink, HAlign::center, VAlign::middle, 0, {}});
    list.addUi(UiText{"POWER", {gauge.x, 32, gauge.width, 48}, 28, ink, HAlign::center, VAlign::middle, 0, {}});
}

}  // namespace qb
