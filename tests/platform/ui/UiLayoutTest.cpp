/*
 * Checks how UI rectangles are placed from their anchors, pivot, position and size, and how a
 * pointer finds and clicks buttons. The placement test runs fixed cases without any world. The
 * pointer tests share a fixture that loads a small scene from JSON text, runs one frame, and then
 * hit-tests points or presses and releases at them. Both buttons bind to one counter, so its total
 * shows whether a click got through to either.
 */
#include <gtest/gtest.h>

#include "platform/PlatformTypes.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace qb {
namespace {

// Counts the clicks that reach it through button bindings.
class ClickCounter : public Component {
    QB_COMPONENT(ClickCounter)
public:
    int clicks = 0;
    // Registers Hit under the string that the scene's onClick entries give as their method.
    static void describe(TypeBuilder<ClickCounter>& t) { t.method("Hit", &ClickCounter::Hit); }
    void Hit() { ++clicks; }
};

struct PlaceCase {
    UiRect rect;
    Rect expected;
};

TEST(UiRectTest, PlacesByAnchorsPivotPositionAndSize) {
    const Rect parent{0, 0, 720, 1280};
    auto make = [](Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
        UiRect r;
        r.anchorMin = aMin;
        r.anchorMax = aMax;
        r.pivot = pivot;
        r.position = pos;
        r.size = size;
        return r;
    };
    // In the third case the anchors span the parent's top edge, so the width is 720 - 20 = 700 and
    // the height 0 + 100. The pivot lands at (360, 1280 - 10), which puts the corner at (360 -
    // 350, 1270 - 100) = (10, 1170).
    const PlaceCase cases[] = {
        {make({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}), {310, 615, 100, 50}},
        {make({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), {0, 0, 720, 1280}},
        {make({0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 100}), {10, 1170, 700, 100}},
        {make({1, 0}, {1, 0}, {1, 0}, {-5, 5}, {40, 40}), {675, 5, 40, 40}},
    };
    for (const auto& c : cases) {
        Rect r = c.rect.place(parent);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Types are registered before the load, since the scene text refers to them by name.
        registerPlatformTypes(types);
        types.add<ClickCounter>();
        world.setAssetLoader(&loader);
        // Two overlapping buttons; the later sibling is on top. A label over the top one does not
        // take the pointer.
        loader.loadSceneText(world, R"({"objects": [
          {"name": "Target", "components": [{"type": "ClickCounter"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Under", "components": [
              {"type": "UiRect", "size": [200, 200]}, {"type": "Image"},
              {"type": "Button", "onClick": {"target": "/Target", "method": "Hit"}}]},
            {"name": "Over", "components": [
              {"type": "UiRect", "position": [50, 0], "size": [200, 200]}, {"type": "Image"},
              {"type": "Button", "onClick": {"target": "/Target", "method": "Hit", "component": "ClickCounter"}}],
             "children": [{"name": "Label", "components": [{"type": "Text", "text": "GO"}]}]}
          ]}]})",
                             "pointer.json");
        world.frame(1.0f / 60);
        counter = world.findComponent<ClickCounter>();
    }
    Button* button(const char* path) { return world.findPath(path)->getComponent<Button>(); }

    // The registry and the log stay declared before the world, whose initializer takes them:
    // members are built in declaration order.
    TypeRegistry types;
    Log log;
    World world{types, log};
    SceneLoader loader{"."};
    PointerInput pointer;
    ClickCounter* counter = nullptr;
};

TEST_F(PointerTest, TheTopmostElementTakesThePointer) {
    // Around a centre of x = 360, Under spans 260 to 460 and Over 310 to 510, so 400 lies in both
    // and 270 in Under alone.
    EXPECT_EQ(UiLayout::hit(world, {400, 640}), world.findPath("/Canvas/Over"));
    EXPECT_EQ(UiLayout::hit(world, {270, 640}), world.findPath("/Canvas/Under"));
    EXPECT_EQ(UiLayout::hit(world, {10, 10}), nullptr);
    world.findPath("/Canvas/Over")->setActive(false);
    EXPECT_EQ(UiLayout::hit(world, {400, 640}), world.findPath("/Canvas/Under"));
}

TEST_F(PointerTest, AClickIsAPressAndAReleaseOnTheSameInteractableButton) {
    pointer.press(world, {400, 640});
    EXPECT_TRUE(button("/Canvas/Over")->pressed);
    EXPECT_EQ(pointer.release(world, {400, 640}), button("/Canvas/Over"));
    EXPECT_EQ(counter->clicks, 1);

    pointer.press(world, {400, 640});
    EXPECT_EQ(pointer.release(world, {10, 10}), nullptr);  // dragged off
    EXPECT_FALSE(button("/Canvas/Over")->pressed);

    // Under lies beneath this point too and is also bound to Hit, so the unchanged count shows
    // that a disabled top button does not let the click fall through.
    button("/Canvas/Over")->interactable = false;
    pointer.press(world, {400, 640});
    EXPECT_EQ(pointer.release(world, {400, 640}), nullptr);
    EXPECT_EQ(counter->clicks, 1);
}

}  // namespace
}  // namespace qb
