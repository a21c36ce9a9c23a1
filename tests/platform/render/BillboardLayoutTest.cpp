// The bars and floating texts of a cluster of units as the fight's camera sees it (the units'
// bar heights and sizes are their templates'), measured on screen in pixels of a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/log/Log.h"
#include "platform/render/BillboardLayout.h"
#include "platform/render/DefaultSprites.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/scene/SceneLoader.h"

namespace qb {
namespace {

struct Shape {
    const char* name;
    int width, height;
};

// A rectangle in window pixels, y up.
struct PixelRect {
    float x0, y0, x1, y1;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    float centreX() const { return (x0 + x1) * 0.5f; }
    float centreY() const { return (y0 + y1) * 0.5f; }
};

PixelRect toPixels(const BillboardLayout::ScreenBox& b, int height, float widthShare = 1, float heightShare = 1) {
    float k = static_cast<float>(height) * 0.5f;
    float hw = b.halfWidth * widthShare, hh = b.halfHeight * heightShare;
    return {(b.x - hw) * k, (b.y - hh) * k, (b.x + hw) * k, (b.y + hh) * k};
}

// How far two rectangles overlap: the smaller of the overlap's width and height (0: apart).
float overlap(const PixelRect& a, const PixelRect& b) {
    float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 0 && h > 0 ? std::min(w, h) : 0;
}

class ClusterFixture {
public:
    ClusterFixture() {
        registerPlatformTypes(types_);
        world_.setAssetLoader(&loader_);
        DefaultSprites::addTo(atlas_);
        loader_.loadSceneFile(world_, std::filesystem::path(QB_TEST_SCENES_DIR) / "screen" / "cluster.json");
        world_.frame(1.0f / 60.0f);
    }
    World& world() { return world_; }
    const DrawList& build(SceneRenderer& renderer, float aspect) {
        renderer.build(world_, list_, aspect);
        return list_;
    }
    SpriteAtlas& atlas() { return atlas_; }

private:
    TypeRegistry types_;
    Log log_;
    World world_{types_, log_};
    SceneLoader loader_{QB_TEST_SCENES_DIR};
    SpriteAtlas atlas_;
    DrawList list_;
};

// The value area of a bar: its gauge, without the dark frame round it.
PixelRect gaugeOf(const RenderView& view, const BillboardBar& bar, int height) {
    float pad = bar.size.y * BillboardBar::kFramePad;
    return toPixels(BillboardLayout::screenBox(view, bar), height, bar.size.x * 0.5f / (bar.size.x * 0.5f + pad),
                    bar.size.y * 0.5f / (bar.size.y * 0.5f + pad));
}

PixelRect frameOf(const RenderView& view, const BillboardBar& bar, int height) {
    return toPixels(BillboardLayout::screenBox(view, bar), height);
}

PixelRect textOf(const RenderView& view, const BillboardText& text, int height) {
    return toPixels(BillboardLayout::screenBox(view, text), height);
}

// The worst overlap between the gauges of any two bars, in pixels.
float worstGaugeOverlap(const DrawList& list, int height) {
    float worst = 0;
    for (std::size_t i = 0; i < list.bars().size(); ++i)
        for (std::size_t j = i + 1; j < list.bars().size(); ++j)
            worst = std::max(worst, overlap(gaugeOf(list.camera(), list.bars()[i], height),
                                            gaugeOf(list.camera(), list.bars()[j], height)));
    return worst;
}

class ClusteredBillboards : public ::testing::TestWithParam<Shape> {};

TEST_P(ClusteredBillboards, EveryBarOfAClusterCanBeReadAndStaysOverItsUnitInTheUnitsOrder) {
    const Shape shape = GetParam();
    const float aspect = static_cast<float>(shape.width) / static_cast<float>(shape.height);
    ClusterFixture fixture;

    // Where the units stand, each bar at its own unit: the gauges pile on one another.
    SceneRenderer asStood(fixture.atlas());
    asStood.setArrangeBillboards(false);
    const std::vector<BillboardBar> anchors = fixture.build(asStood, aspect).bars();
    ASSERT_EQ(anchors.size(), 9u);
    const RenderView view = fixture.build(asStood, aspect).camera();
    EXPECT_GT(worstGaugeOverlap(fixture.build(asStood, aspect), shape.height), 3.0f)
        << "the fixture is no cluster at " << shape.name;

    SceneRenderer renderer(fixture.atlas());
    const DrawList& list = fixture.build(renderer, aspect);
    ASSERT_EQ(list.bars().size(), anchors.size());
    for (std::size_t i = 0; i < list.bars().size(); ++i) {
        PixelRect frame = frameOf(view, list.bars()[i], shape.height);
        PixelRect at = frameOf(view, anchors[i], shape.height);
        // Each bar keeps its unit's place across and is only lifted, by no more than the stack.
        EXPECT_NEAR(frame.centreX(), at.centreX(), 0.5f) << "bar " << i << " at " << shape.name;
        EXPECT_GE(frame.centreY(), at.centreY() - 0.01f) << "bar " << i << " at " << shape.name;
        EXPECT_LE(frame.centreY() - at.centreY(), frame.height() * 1.5f * static_cast<float>(anchors.size()));
        for (std::size_t j = 0; j < list.bars().size(); ++j) {
            if (j <= i) continue;
            PixelRect other = frameOf(view, list.bars()[j], shape.height);
            // Frames and all apart: each bar's dark edge shows round its gauge.
            EXPECT_LE(overlap(frame, other), 0.5f) << "bars " << i << " and " << j << " at " << shape.name;
            // Bars that would overlap stack in the order their units stand on screen (two units
            // on one spot stay in one order).
            PixelRect otherAt = frameOf(view, anchors[j], shape.height);
            bool across = std::min(frame.x1, other.x1) > std::max(frame.x0, other.x0);
            if (across && at.centreY() != otherAt.centreY()) {
                EXPECT_EQ(frame.centreY() < other.centreY(), at.centreY() < otherAt.centreY())
                    << "bars " << i << " and " << j << " at " << shape.name;
            }
        }
    }
}

TEST_P(ClusteredBillboards, FloatingTextsOfAClusterCoverNeitherEachOtherNorABar) {
    const Shape shape = GetParam();
    const float aspect = static_cast<float>(shape.width) / static_cast<float>(shape.height);
    ClusterFixture fixture;
    SceneRenderer asStood(fixture.atlas());
    asStood.setArrangeBillboards(false);
    const DrawList& stood = fixture.build(asStood, aspect);
    const RenderView view = stood.camera();
    const std::vector<BillboardText> anchors(stood.texts().begin(), stood.texts().end());
    ASSERT_EQ(anchors.size(), 5u);
    float piled = 0;
    for (std::size_t i = 0; i < anchors.size(); ++i)
        for (std::size_t j = i + 1; j < anchors.size(); ++j)
            piled = std::max(piled,
                             overlap(textOf(view, anchors[i], shape.height), textOf(view, anchors[j], shape.height)));
    EXPECT_GT(piled, 3.0f) << "the fixture's texts do not pile at " << shape.name;

    SceneRenderer renderer(fixture.atlas());
    const DrawList& list = fixture.build(renderer, aspect);
    ASSERT_EQ(list.texts().size(), anchors.size());
    for (std::size_t i = 0; i < list.texts().size(); ++i) {
        PixelRect text = textOf(view, list.texts()[i], shape.height);
        PixelRect at = textOf(view, anchors[i], shape.height);
        EXPECT_NEAR(text.centreX(), at.centreX(), 0.5f) << list.texts()[i].text << " at " << shape.name;
        for (std::size_t j = i + 1; j < list.texts().size(); ++j)
            EXPECT_LE(overlap(text, textOf(view, list.texts()[j], shape.height)), 0.5f)
                << "texts " << i << " and " << j << " at " << shape.name;
        for (const BillboardBar& bar : list.bars())
            EXPECT_LE(overlap(text, frameOf(view, bar, shape.height)), 0.5f)
                << list.texts()[i].text << " covers a bar at " << shape.name;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, ClusteredBillboards,
                         ::testing::Values(Shape{"9x16", 540, 960}, Shape{"9x19.5", 360, 780},
                                           Shape{"landscape", 960, 540}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// How far each bar is lifted above its unit's own place, in pixels of a 960 pixel high window.
std::vector<float> liftsOf(ClusterFixture& fixture, SceneRenderer& renderer, SceneRenderer& asStood) {
    const float aspect = 540.0f / 960.0f;
    const std::vector<BillboardBar> anchors = fixture.build(asStood, aspect).bars();
    const DrawList& list = fixture.build(renderer, aspect);
    std::vector<float> lifts;
    for (std::size_t i = 0; i < list.bars().size(); ++i)
        lifts.push_back(frameOf(list.camera(), list.bars()[i], 960).centreY() -
                        frameOf(list.camera(), anchors[i], 960).centreY());
    return lifts;
}

TEST(BillboardLayout, BarsHoldStillWhileUnitsDoAndSlideRatherThanJumpWhenOneWalksOff) {
    ClusterFixture fixture;
    SceneRenderer renderer(fixture.atlas());
    SceneRenderer asStood(fixture.atlas());
    asStood.setArrangeBillboards(false);
    const std::vector<float> settled = liftsOf(fixture, renderer, asStood);
    // The same frame drawn again (a screenshot), then frames with nobody moving: not a pixel's change.
    EXPECT_EQ(liftsOf(fixture, renderer, asStood), settled);
    for (int frame = 0; frame < 30; ++frame) {
        fixture.world().frame(1.0f / 60.0f);
        ASSERT_EQ(liftsOf(fixture, renderer, asStood), settled) << "frame " << frame;
    }

    // The goblin in the middle of the cluster walks off to the left, out of it.
    GameObject* walker = fixture.world().findPath("/Goblin2");
    ASSERT_NE(walker, nullptr);
    std::vector<float> before = settled;
    float moved = 0;
    for (int frame = 0; frame < 90; ++frame) {
        if (frame < 45) walker->setPosition(walker->position() + Vec3{-0.06f, 0, 0});
        fixture.world().frame(1.0f / 60.0f);
        std::vector<float> now = liftsOf(fixture, renderer, asStood);
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_LE(std::abs(now[i] - before[i]), 4.0f) << "bar " << i << " jumped at frame " << frame;
            moved = std::max(moved, std::abs(now[i] - settled[i]));
        }
        before = now;
    }
    EXPECT_GT(moved, 6.0f) << "no bar had to make way";
    // Once the goblin stands still, the bars come to rest where a fresh look at the scene puts them.
    SceneRenderer fresh(fixture.atlas());
    std::vector<float> rest = liftsOf(fixture, fresh, asStood);
    std::vector<float> now = liftsOf(fixture, renderer, asStood);
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_NEAR(now[i], rest[i], 0.5f) << "bar " << i;
}

TEST(BillboardLayout, AUnitWalkingUpIntoAStackLiftsTheBarsOverItWithoutCoveringThem) {
    ClusterFixture fixture;
    SceneRenderer renderer(fixture.atlas());
    const float aspect = 540.0f / 960.0f;
    fixture.build(renderer, aspect);
    // The nearest unit, at the foot of the stack, walks slowly away from the camera (not yet
    // past the knight behind it): the bars over it must rise as fast as it does.
    GameObject* walker = fixture.world().findPath("/Archer");
    ASSERT_NE(walker, nullptr);
    for (int frame = 0; frame < 20; ++frame) {
        walker->setPosition(walker->position() + Vec3{0, 0, 1.0f / 60.0f});
        fixture.world().frame(1.0f / 60.0f);
        const DrawList& list = fixture.build(renderer, aspect);
        for (std::size_t i = 0; i < list.bars().size(); ++i)
            for (std::size_t j = i + 1; j < list.bars().size(); ++j) {
                PixelRect a = frameOf(list.camera(), list.bars()[i], 960);
                PixelRect b = frameOf(list.camera(), list.bars()[j], 960);
                if (std::min(a.x1, b.x1) <= std::max(a.x0, b.x0)) continue;
                float gap = std::max(a.y0, b.y0) - std::min(a.y1, b.y1);
                EXPECT_GE(gap, 1.0f) << "bars " << i << " and " << j << " at frame " << frame;
            }
    }
}

}  // namespace
}  // namespace qb
