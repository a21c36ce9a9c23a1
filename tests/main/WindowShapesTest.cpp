// The game's own scene on screens of every shape: the canvas covers the whole screen, and each
// control keeps its size and its place from the edge (or centre) of the safe area it is anchored
// to, stays clear of notches, and takes the pointer where it is drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessRunner.h"
#include "main/GameHost.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "support/WindowShapes.h"

namespace qb {
namespace {

using Shape = test::WindowShape;
const Shape& kReference = test::kReferenceShape;
const auto& kShapes = test::kWindowShapes;

// The main scene, started headless on a screen of the given shape.
struct Game {
    explicit Game(const Shape& shape) {
        quillbrook::HostConfig config;
        config.assets = QB_ASSETS_DIR;
        host = std::make_unique<quillbrook::GameHost>(std::move(config));
        host->headlessPlatform().setScreenSize(shape.width, shape.height);
        host->headlessPlatform().setSafeArea(shape.insets);
        runner = std::make_unique<HeadlessRunner>(host->world(), 1.0f / 60);
        host->start("Boot");
        runner->frames(3);
    }
    GameObject& at(const std::string& path) {
        GameObject* o = host->world().findPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    Rect rect(const std::string& path) { return *UiLayout::rectOf(at(path)); }
    const Canvas& canvas() { return *host->world().findComponent<Canvas>(); }

    std::unique_ptr<quillbrook::GameHost> host;
    std::unique_ptr<HeadlessRunner> runner;
};

// How far a rectangle lies from the point of its frame (the safe area, or the whole canvas) that
// it is anchored to: its left, centre or right on x, its bottom, centre or top on y.
Vec2 fromAnchor(const Rect& r, const Rect& frame, Vec2 anchor) {
    auto along = [](float lo, float size, float frameLo, float frameSize, float a) {
        if (a <= 0) return lo - frameLo;
        if (a >= 1) return (frameLo + frameSize) - (lo + size);
        return (lo + size * 0.5f) - (frameLo + frameSize * 0.5f);
    };
    return {along(r.x, r.width, frame.x, frame.width, anchor.x), along(r.y, r.height, frame.y, frame.height, anchor.y)};
}

struct Control {
    const char* path;
    Vec2 anchor;  // the point of its frame it keeps its place from
    bool safe;    // framed by the safe area (else by the whole canvas)
    bool clicks;  // a button that must take the pointer at its centre
};

const Control kMenu[] = {
    {"/Canvas/FormMenu/CoinPanel", {0, 1}, true, false},
    {"/Canvas/FormMenu/ButSetting", {1, 1}, true, true},
    {"/Canvas/FormMenu/FacebookLogin", {1, 1}, true, true},
    {"/Canvas/FormMenu/Title", {0.5f, 1}, true, false},
    {"/Canvas/FormMenu/RankPanel", {0.5f, 1}, true, false},
    {"/Canvas/FormMenu/ButStart", {0.5f, 0}, true, true},
    {"/Canvas/FormMenu/FormButtons/ButDamage", {0.5f, 0}, true, true},
    {"/Canvas/FormMenu/FormButtons/ButEarning", {0.5f, 0}, true, true},
};

TEST(WindowShapes, TheCanvasCoversTheWholeScreenAtTheReferenceScale) {
    for (const Shape& shape : kShapes) {
        Game game(shape);
        Rect whole = game.canvas().rect();
        float scale = game.canvas().fit().scale();
        EXPECT_NEAR(whole.width * scale, shape.width, 0.01f) << shape.name;
        EXPECT_NEAR(whole.height * scale, shape.height, 0.01f) << shape.name;
        EXPECT_TRUE(whole.width >= 720 && whole.height >= 1280) << shape.name << ": the reference fits whole";
        // The menu's top bar is a background: it runs under the notch to the screen's top and sides.
        Rect bar = game.rect("/Canvas/FormMenu/TopBar");
        EXPECT_FLOAT_EQ(bar.y + bar.height, whole.height) << shape.name;
        EXPECT_FLOAT_EQ(bar.x, 0) << shape.name;
        EXPECT_FLOAT_EQ(bar.width, whole.width) << shape.name;
        // A dialog's dimmed backdrop covers the whole screen too.
        Rect backdrop = game.rect("/Canvas/BoxSetting");
        EXPECT_FLOAT_EQ(backdrop.width, whole.width) << shape.name;
        EXPECT_FLOAT_EQ(backdrop.height, whole.height) << shape.name;
    }
}

TEST(WindowShapes, MenuControlsKeepTheirSizeAndPlaceFromTheirAnchorInTheSafeArea) {
    Game reference(kReference);
    for (const Shape& shape : kShapes) {
        Game game(shape);
        Rect safe = game.canvas().safeRect();
        for (const Control& c : kMenu) {
            SCOPED_TRACE(std::string(shape.name) + " " + c.path);
            Rect was = reference.rect(c.path), now = game.rect(c.path);
            EXPECT_FLOAT_EQ(now.width, was.width);
            EXPECT_FLOAT_EQ(now.height, was.height);
            Vec2 placeWas = fromAnchor(was, reference.canvas().safeRect(), c.anchor);
            Vec2 placeNow = fromAnchor(now, safe, c.anchor);
            EXPECT_NEAR(placeNow.x, placeWas.x, 0.01f);
            EXPECT_NEAR(placeNow.y, placeWas.y, 0.01f);
            // Clear of the notch and the rounded corners.
            EXPECT_GE(now.x, safe.x - 0.01f);
            EXPECT_GE(now.y, safe.y - 0.01f);
            EXPECT_LE(now.x + now.width, safe.x + safe.width + 0.01f);
            EXPECT_LE(now.y + now.height, safe.y + safe.height + 0.01f);
            if (c.clicks) {
                GameObject* hit = UiLayout::hit(game.host->world(), now.center());
                ASSERT_NE(hit, nullptr);
                const GameObject* owner = hit;
                while (owner && !owner->getComponent<Button>()) owner = owner->parent();
                EXPECT_EQ(owner, &game.at(c.path)) << "the pointer at its centre reaches it";
            }
        }
    }
}

// A click where the control is drawn reaches it, through the pointer path a finger takes: the
// settings dialog opens at every shape, and PLAY starts the fight with its precision bar and the
// squad's health bar at the top of the safe area.
TEST(WindowShapes, ClicksReachTheControlsAtEveryShape) {
    Game reference(kReference);
    reference.runner->click(reference.at("/Canvas/FormMenu/ButStart"));
    reference.runner->frames(2);
    const Rect healthWas = reference.rect("/Canvas/FormGame/HealthPanel");
    const Rect barWas = reference.rect("/Canvas/PrecisionBar/Panel");
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Game game(shape);
        ASSERT_EQ(game.runner->click(game.at("/Canvas/FormMenu/ButSetting")), "");
        game.runner->frames(2);
        EXPECT_TRUE(game.at("/Canvas/BoxSetting").activeInHierarchy());
        ASSERT_EQ(game.runner->click(game.at("/Canvas/BoxSetting/Panel/ButClose")), "");
        game.runner->frames(2);
        EXPECT_FALSE(game.at("/Canvas/BoxSetting").activeInHierarchy());

        ASSERT_EQ(game.runner->click(game.at("/Canvas/FormMenu/ButStart")), "");
        game.runner->frames(2);
        ASSERT_TRUE(game.at("/Canvas/FormGame").activeInHierarchy());
        Rect safe = game.canvas().safeRect();
        Rect health = game.rect("/Canvas/FormGame/HealthPanel");
        EXPECT_FLOAT_EQ(health.width, healthWas.width);
        EXPECT_NEAR(safe.y + safe.height - (health.y + health.height), 1280 - (healthWas.y + healthWas.height), 0.01f);
        Rect bar = game.rect("/Canvas/PrecisionBar/Panel");
        EXPECT_FLOAT_EQ(bar.width, barWas.width);
        EXPECT_NEAR(bar.y - safe.y, barWas.y, 0.01f);
        // The tap that stops the precision bar lands anywhere on the tap area, here at its centre.
        ASSERT_EQ(game.runner->click(game.at("/Canvas/PrecisionBar/TapArea")), "");
    }
}

}  // namespace
}  // namespace qb
