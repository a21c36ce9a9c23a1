/*
 * Checks font baking, text measuring and text layout against one real font. Measured widths serve
 * as the reference for layout: the alignment tests compare quad positions with the free space that
 * the measured run leaves in its rectangle. Layout uses y upwards, so a later line has a smaller
 * y.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/GlyphAtlas.h"

namespace qb {
namespace {

// The static local bakes the font on the first call and is shared by the later ones, so tests must
// treat it as read-only.
const GlyphAtlas& font() {
    static const GlyphAtlas atlas = *GlyphAtlas::fromFile(QB_ASSETS_DIR "/fonts/DejaVuSans-Bold.ttf", 64);
    return atlas;
}

struct Bounds {
    // The extremes start inverted so that the first quad replaces all four. An empty list leaves
    // them inverted, so callers need at least one quad.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};
Bounds boundsOf(const std::vector<GlyphQuad>& quads) {
    Bounds b;
    for (const GlyphQuad& q : quads) {
        b.left = std::min(b.left, q.rect.x);
        b.right = std::max(b.right, q.rect.right());
        b.bottom = std::min(b.bottom, q.rect.y);
        b.top = std::max(b.top, q.rect.top());
    }
    return b;
}

TEST(GlyphAtlas, BakesPrintableAsciiAndRejectsWhatIsNotAFont) {
    EXPECT_EQ(font().width(), 512);
    // A bright pixel shows that glyphs were really drawn into the atlas, which its size alone
    // would not.
    EXPECT_GT(*std::max_element(font().pixels().begin(), font().pixels().end()), 200);
    EXPECT_FALSE(GlyphAtlas::fromFont({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(GlyphAtlas::fromFile("/nonexistent/font.ttf"));
    // 64 px glyphs do not fit a 64 x 64 atlas.
    EXPECT_FALSE(GlyphAtlas::fromFile(QB_ASSETS_DIR "/fonts/DejaVuSans-Bold.ttf", 64, 64, 64));
}

TEST(GlyphAtlas, MeasuresTextInProportionToFontSize) {
    float w32 = font().measure("LEVEL 3", 32), w64 = font().measure("LEVEL 3", 64);
    // DejaVu Sans Bold at a 32 px line box: the run is about 3.8 times the size wide.
    EXPECT_GT(w32, 32 * 3.3f);
    EXPECT_LT(w32, 32 * 4.5f);
    EXPECT_NEAR(w64, 2 * w32, 1e-3f);
    // Splitting the run must not change its width, so advances simply add up, the space included.
    EXPECT_NEAR(font().measure("LEVEL 3", 32), font().measure("LEVEL", 32) + font().measure(" 3", 32), 1e-3f);
    EXPECT_NEAR(font().measure("AB\nLEVEL 3", 32), w32, 1e-3f);  // widest line
    EXPECT_EQ(font().measure("", 32), 0);
    // Each code point outside ASCII shows as one '?'.
    EXPECT_NEAR(font().measure("\xC3\xA9t\xC3\xA9", 32), font().measure("?t?", 32), 1e-3f);
}

TEST(GlyphAtlas, AlignsTheRunInsideTheRect) {
    const Rect2D rect{100, 200, 400, 120};
    const float size = 40, width = font().measure("LEVEL 3", size);
    auto place = [&](HAlign h, VAlign v) { return font().layout("LEVEL 3", size, rect, h, v); };
    std::vector<GlyphQuad> left = place(HAlign::left, VAlign::middle);
    ASSERT_EQ(left.size(), 6u);  // the space has no picture
    Bounds l = boundsOf(left), c = boundsOf(place(HAlign::center, VAlign::middle)),
           r = boundsOf(place(HAlign::right, VAlign::middle));
    // The ink need not start exactly at the pen position, so the edge is allowed a tenth of the
    // font size, here 4 units.
    EXPECT_NEAR(l.left, rect.x, size * 0.1f);
    // Comparing two placements of the same text cancels that ink offset, which permits a tight
    // tolerance: centring shifts the run by half the free width, right alignment by all of it.
    EXPECT_NEAR(c.left - l.left, (rect.width - width) / 2, 1e-3f);
    EXPECT_NEAR(r.left - l.left, rect.width - width, 1e-3f);
    EXPECT_NEAR(r.right, rect.right(), size * 0.1f);

    Bounds top = boundsOf(place(HAlign::left, VAlign::top)), bottom = boundsOf(place(HAlign::left, VAlign::bottom));
    Bounds middle = l;
    EXPECT_LE(top.top, rect.top());
    EXPECT_GE(bottom.bottom, rect.y);
    EXPECT_GT(top.bottom, middle.bottom);
    // Middle must lie halfway between the other two placements, so the three have to use the same
    // text height.
    EXPECT_NEAR(middle.bottom, (top.bottom + bottom.bottom) / 2, 1e-3f);
    // Capitals stand on one baseline.
    for (const GlyphQuad& q : left) EXPECT_NEAR(q.rect.y, left[0].rect.y, 1.0f);

    EXPECT_TRUE(font().layout("", size, rect, HAlign::center, VAlign::middle).empty());
    EXPECT_TRUE(font().layout("   ", size, rect, HAlign::center, VAlign::middle).empty());
}

TEST(GlyphAtlas, LaysLaterLinesBelowEarlierOnes) {
    auto quads = font().layout("A\nB", 40, {0, 0, 200, 200}, HAlign::left, VAlign::top);
    ASSERT_EQ(quads.size(), 2u);
    // The quads belong to different letters, whose picture edges may differ slightly, hence the
    // tolerance of a whole unit.
    EXPECT_NEAR(quads[0].rect.y - quads[1].rect.y, font().lineHeight(40), 1.0f);
}

}  // namespace
}  // namespace qb
