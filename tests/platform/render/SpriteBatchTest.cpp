/*
 * Checks how sprites are packed into one atlas and how a draw list becomes vertices and runs. The
 * batch tests fill a DrawList, build it with a SpriteBatch and read the vertices back, four to a
 * quad. Expected values index into that array, so the order of quads and corners is itself under
 * test. These tests share one font and atlas, built on first use.
 */
#include <gtest/gtest.h>

#include "platform/render/DefaultSprites.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/SpriteBatch.h"

namespace qb {
namespace {

struct Fixture {
    GlyphAtlas font = *GlyphAtlas::fromFile(QB_ASSETS_DIR "/fonts/DejaVuSans-Bold.ttf");
    SpriteAtlas atlas;
    Fixture() {
        atlas.addFont(font);
        DefaultSprites::addTo(atlas);
    }
};

// The static is built on the first call and then reused; it is const so that one test cannot
// change the atlas under another.
const Fixture& fixture() {
    static const Fixture f;
    return f;
}

TEST(SpriteAtlas, HoldsTheNamedSpritesWithoutOverlap) {
    const SpriteAtlas& atlas = fixture().atlas;
    for (const char* name : {"white", "font", "panel", "button", "circle", "ring", "shadow", "coin", "star", "heart",
                             "sword", "boot", "video", "play", "sound_on", "sound_off", "close", "check"})
        EXPECT_NE(atlas.find(name), kNoSprite) << name;
    for (std::size_t i = 0; i < atlas.size(); ++i)
        for (std::size_t j = i + 1; j < atlas.size(); ++j) {
            const SpriteInfo &a = atlas.sprite(static_cast<SpriteId>(i)), &b = atlas.sprite(static_cast<SpriteId>(j));
            // Touching edges count as apart: a sprite covering x 0 to 32 and one starting at 32
            // pass, since 32 <= 32.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
    // The coin is opaque in its middle and clear in its corner.
    const SpriteInfo& coin = atlas.sprite(atlas.find("coin"));
    // Row times width plus column gives the pixel, times 4 bytes, plus 3 for alpha: in an atlas 64
    // wide, pixel (2, 1) has its alpha at (64 + 2) * 4 + 3 = 267.
    auto alphaAt = [&](int x, int y) { return atlas.pixels()[((coin.y + y) * atlas.width() + coin.x + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(coin.width / 2, coin.height / 2), 255);
    EXPECT_EQ(alphaAt(1, 1), 0);
}

TEST(SpriteAtlas, RefusesTakenNamesBadDataAndOverflow) {
    SpriteAtlas atlas(64, 64);
    std::vector<std::uint8_t> block(32 * 32 * 4, 255);
    EXPECT_NE(atlas.add("a", 32, 32, block), kNoSprite);
    EXPECT_EQ(atlas.add("a", 32, 32, block), kNoSprite);
    EXPECT_EQ(atlas.add("short", 32, 32, std::vector<std::uint8_t>(10)), kNoSprite);
    // The data has the right length here, so the width of 80 against an atlas of 64 is what gets
    // it refused.
    EXPECT_EQ(atlas.add("huge", 80, 8, std::vector<std::uint8_t>(80 * 8 * 4)), kNoSprite);
    std::uint32_t version = atlas.version();
    EXPECT_EQ(atlas.add("b", 32, 32, block), kNoSprite);  // no room left beside or below
    EXPECT_EQ(atlas.version(), version);
}

TEST(SpriteBatch, NineSlicesPanelsKeepingCornerSize) {
    const Fixture& f = fixture();
    DrawList list;
    UiQuad q;
    q.rect = {10, 20, 400, 200};
    q.sprite = f.atlas.find("panel");
    list.addUi(q);
    SpriteBatch batch(f.atlas, &f.font);
    batch.buildUi(list);
    ASSERT_EQ(batch.vertices().size(), 9u * 4u);
    const int border = f.atlas.sprite(q.sprite).border;
    // The first slice is the top-left corner, border x border canvas units.
    const SpriteVertex* corner = &batch.vertices()[0];
    EXPECT_FLOAT_EQ(corner[0].x, 10);
    // Canvas y points up, so the top edge is 20 + 200 = 220 and going down subtracts the border.
    // Corner 2 is diagonally opposite corner 0.
    EXPECT_FLOAT_EQ(corner[0].y, 220);
    EXPECT_FLOAT_EQ(corner[2].x, 10.0f + static_cast<float>(border));
    EXPECT_FLOAT_EQ(corner[2].y, 220.0f - static_cast<float>(border));
    ASSERT_EQ(batch.runs().size(), 1u);
    EXPECT_EQ(batch.runs()[0].indexCount, 9u * 6u);
}

TEST(SpriteBatch, ClipsQuadsAndCarriesFillToTheShader) {
    const Fixture& f = fixture();
    DrawList list;
    UiQuad q;
    q.rect = {0, 0, 100, 100};
    q.sprite = f.atlas.find("circle");
    q.fill = FillMethod::radial;
    q.fillAmount = 1.5f;
    q.clip = {50, 0, 100, 100};  // keeps the right half
    list.addUi(q);
    UiQuad hidden = q;
    hidden.clip = {200, 200, 10, 10};
    list.addUi(hidden);
    SpriteBatch batch(f.atlas, &f.font);
    batch.buildUi(list);
    ASSERT_EQ(batch.vertices().size(), 4u);
    const SpriteVertex& topLeft = batch.vertices()[0];
    const UvRect uv = f.atlas.sprite(q.sprite).uv;
    EXPECT_FLOAT_EQ(topLeft.x, 50);
    // Local and texture coordinates still measure the whole quad: x 50 of 0 to 100 is 0.5, so
    // clipping hides part of a radial fill without moving its centre.
    EXPECT_FLOAT_EQ(topLeft.localX, 0.5f);
    EXPECT_FLOAT_EQ(topLeft.u, (uv.u0 + uv.u1) / 2);
    EXPECT_FLOAT_EQ(topLeft.fillMethod, static_cast<float>(FillMethod::radial));
    EXPECT_FLOAT_EQ(topLeft.fillAmount, 1.0f);  // clamped
}

// A camera behind the origin and above it, looking at it: +z is far, -z near.
RenderView viewFromBehindAndAbove() {
    RenderView cam;
    cam.position = {0, 10, -10};
    cam.view = Mat4::lookAt(cam.position, {0, 0, 0}, {0, 1, 0});
    return cam;
}

TEST(SpriteBatch, PutsShadowsFirstAndBillboardsFarToNear) {
    const Fixture& f = fixture();
    DrawList list;
    list.setCamera(viewFromBehindAndAbove());
    // The near bar goes in first and the shadow last, against the expected output, so the order
    // has to come from the batch. Along the view direction this bar is about 9.2 away and the one
    // at z 5 about 16.3.
    list.addBar({{0, 2, -5}, {1, 0.1f}, 0.5f});
    list.addBar({{0, 2, 5}, {1, 0.1f}, 0.5f});
    list.addShadow({{0, 0, 0}, 0.5f});
    SpriteBatch batch(f.atlas, &f.font);
    batch.buildWorld(list);
    // Shadow quad, then the far bar (back and fill), then the near one.
    ASSERT_EQ(batch.vertices().size(), 5u * 4u);
    EXPECT_FLOAT_EQ(batch.vertices()[0].y, 0.02f);
    EXPECT_GT(batch.vertices()[4].z, 4.0f);
    // Vertices 0 to 3 are the shadow and 4 to 11 the far bar's two quads, so the near bar starts
    // at 12.
    EXPECT_LT(batch.vertices()[12].z, -4.0f);
    EXPECT_EQ(list.drawCallCount(), 1);
}

// Where units crowd, a damage number at a far unit still shows over the bar of a nearer one.
TEST(SpriteBatch, DrawsTextsOverTheBarsOfNearerUnits) {
    const Fixture& f = fixture();
    DrawList list;
    list.setCamera(viewFromBehindAndAbove());
    list.addText({{0, 2, 5}, "-60", 0.5f, {1, 0.2f, 0.2f, 1}});
    list.addBar({{0, 2, -5}, {1, 0.1f}, 0.5f});
    SpriteBatch batch(f.atlas, &f.font);
    batch.buildWorld(list);
    // The bar takes 8 vertices; with no more than that, the second loop would check nothing and
    // pass.
    ASSERT_GT(batch.vertices().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_LT(batch.vertices()[i].z, -4.0f) << "the bar's quads come first";
    for (std::size_t i = 8; i < batch.vertices().size(); ++i)
        EXPECT_GT(batch.vertices()[i].z, 4.0f) << "then the text's";
}

}  // namespace
}  // namespace qb
