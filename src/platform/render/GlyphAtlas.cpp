/*
 * Bakes a font's glyphs into one coverage image at a fixed pixel size, then measures and places
 * text by scaling the stored metrics. Loading from a file only reads the bytes and hands them to
 * the bake, which copies out what it needs, so the font data can be dropped afterwards. Measuring
 * and layout share the same line splitting and advance sums, so a measured width matches the width
 * that layout aligns.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>

#include "platform/text/FileText.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace qb {
namespace {

// Splits on '\n' and maps each UTF-8 code point outside printable ASCII to one '?'.
std::vector<std::string> splitLines(std::string_view text) {
    // Starting with one line means even empty text yields a line, so layout can take size() - 1
    // without wrapping below zero.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            lines.emplace_back();
        } else if (c >= 32 && c <= 126) {
            lines.back().push_back(static_cast<char>(c));
        } else if ((c & 0xC0) != 0x80) {
            lines.back().push_back('?');
        }
    }
    return lines;
}

}  // namespace

std::optional<GlyphAtlas> GlyphAtlas::fromFont(const std::vector<std::uint8_t>& ttf, float pixelSize, int width,
                                               int height) {
    if (ttf.empty() || pixelSize <= 0 || width <= 0 || height <= 0) return std::nullopt;
    stbtt_fontinfo info;
    // The signature is checked first because stbtt_InitFont goes straight on to look up tables in
    // the data.
    if (stbtt_GetFontOffsetForIndex(ttf.data(), 0) < 0 || !stbtt_InitFont(&info, ttf.data(), 0)) return std::nullopt;
    GlyphAtlas atlas;
    atlas.width_ = width;
    atlas.height_ = height;
    atlas.pixelSize_ = pixelSize;
    // Left uninitialised: the bake clears the whole image first.
    atlas.pixels_.reset(new std::uint8_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)]);
    stbtt_bakedchar baked[kCharCount];
    int rows = stbtt_BakeFontBitmap(ttf.data(), 0, pixelSize, atlas.pixels_.get(), width, height, kFirstChar,
                                    kCharCount, baked);
    // stb_truetype returns the first unused row when every glyph fitted, and zero or a negative
    // count when some did not; a partly filled atlas is refused.
    if (rows <= 0) return std::nullopt;
    for (int i = 0; i < kCharCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        atlas.glyphs_[static_cast<std::size_t>(i)] = {b.x0, b.y0, b.x1, b.y1, b.xoff, b.yoff, b.xadvance};
    }
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // The same scale that the bake uses, so these metrics and the baked glyph boxes are in the
    // same pixels. The font's descent is normally negative, which is why heights are computed as
    // ascent - descent.
    float scale = stbtt_ScaleForPixelHeight(&info, pixelSize);
    atlas.ascent_ = static_cast<float>(ascent) * scale;
    atlas.descent_ = static_cast<float>(descent) * scale;
    atlas.lineGap_ = static_cast<float>(lineGap) * scale;
    return atlas;
}

std::optional<GlyphAtlas> GlyphAtlas::fromFile(const std::string& path, float pixelSize, int width, int height) {
    std::optional<std::string> bytes = readFileText(path);
    if (!bytes) return std::nullopt;
    // From pointers, the copy is one memcpy; from the string's iterators it went byte by byte in
    // the browser build.
    const auto* first = reinterpret_cast<const std::uint8_t*>(bytes->data());
    std::vector<std::uint8_t> data(first, first + bytes->size());
    return fromFont(data, pixelSize, width, height);
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(unsigned char c) const {
    // Keeps the index inside glyphs_ for any byte; 'A' (65) maps to entry 33.
    if (c < kFirstChar || c >= kFirstChar + kCharCount) c = '?';
    return glyphs_[static_cast<std::size_t>(c - kFirstChar)];
}

// With ascent 48, descent -16 and gap 8 baked at 64, font size 32 gives (48 + 16 + 8) * 0.5 = 36.
float GlyphAtlas::lineHeight(float fontSize) const { return (ascent_ - descent_ + lineGap_) * (fontSize / pixelSize_); }

float GlyphAtlas::lineWidth(std::string_view line, float scale) const {
    float w = 0;
    for (char c : line) w += glyph(static_cast<unsigned char>(c)).advance * scale;
    return w;
}

float GlyphAtlas::measure(std::string_view text, float fontSize) const {
    float scale = fontSize / pixelSize_, widest = 0;
    for (const std::string& line : splitLines(text)) widest = std::max(widest, lineWidth(line, scale));
    return widest;
}

std::vector<GlyphQuad> GlyphAtlas::layout(std::string_view text, float fontSize, Rect2D rect, HAlign hAlign,
                                          VAlign vAlign) const {
    std::vector<GlyphQuad> quads;
    if (text.empty() || fontSize <= 0) return quads;
    float scale = fontSize / pixelSize_;
    std::vector<std::string> lines = splitLines(text);
    float lineStep = lineHeight(fontSize);
    // The block spans the first line's ascent to the last line's descent.
    float blockHeight = (ascent_ - descent_) * scale + lineStep * static_cast<float>(lines.size() - 1);
    // y runs up: the first line sits at the top and later lines go down.
    float top = rect.top();
    // Centres the block: a height of 40 in a rect from 0 to 100 gives top 70, so the text covers
    // 30 to 70.
    if (vAlign == VAlign::middle) top = rect.y + (rect.height + blockHeight) * 0.5f;
    if (vAlign == VAlign::bottom) top = rect.y + blockHeight;
    float baseline = top - ascent_ * scale;
    for (const std::string& line : lines) {
        float w = lineWidth(line, scale);
        float pen = rect.x;
        // A line wider than the rect starts left of it: width 120 in 100 starts at rect.x - 10,
        // overflowing equally on both sides.
        if (hAlign == HAlign::center) pen = rect.x + (rect.width - w) * 0.5f;
        if (hAlign == HAlign::right) pen = rect.right() - w;
        for (char ch : line) {
            const Glyph& g = glyph(static_cast<unsigned char>(ch));
            // A glyph without pixels, such as the space, gets no quad but still moves the pen
            // below.
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                // The baked offset measures down from the baseline to the glyph's top row.
                float h = static_cast<float>(g.y1 - g.y0) * scale;
                // Rect2D starts at its bottom edge, so the height is taken off the top. With yoff
                // -20, 20 rows and scale 0.5, the top is baseline + 10 and the quad stands on the
                // baseline.
                Rect2D r{pen + g.xoff * scale, baseline - g.yoff * scale - h, static_cast<float>(g.x1 - g.x0) * scale,
                         h};
                quads.push_back({r, g.x0, g.y0, g.x1, g.y1});
            }
            pen += g.advance * scale;
        }
        baseline -= lineStep;
    }
    return quads;
}

}  // namespace qb
