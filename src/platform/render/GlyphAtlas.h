#pragma once
// Printable ASCII baked once from a TrueType font into an 8-bit coverage image, and text layout
// with it at any font size.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace qb {

// One glyph placed by layout: where it goes (same units as the layout rect, y up) and which
// pixels of the atlas image it shows (rows top first).
struct GlyphQuad {
    Rect2D rect;
    int atlasX0 = 0, atlasY0 = 0, atlasX1 = 0, atlasY1 = 0;
};

class GlyphAtlas {
public:
    static constexpr int kFirstChar = 32;
    static constexpr int kCharCount = 95;  // 32..126

    // Bakes at `pixelSize` (ascent minus descent). Fails when the data is not a font or the glyphs
    // do not fit the atlas size.
    static std::optional<GlyphAtlas> fromFont(const std::vector<std::uint8_t>& ttf, float pixelSize = 64,
                                              int width = 512, int height = 512);
    static std::optional<GlyphAtlas> fromFile(const std::string& path, float pixelSize = 64, int width = 512,
                                              int height = 512);

    int width() const { return width_; }
    int height() const { return height_; }
    float pixelSize() const { return pixelSize_; }
    // Coverage, one byte a pixel, rows top first.
    std::span<const std::uint8_t> pixels() const {
        return {pixels_.get(), static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)};
    }

    // Distance between baselines of consecutive lines.
    float lineHeight(float fontSize) const;
    // Advance width of the widest line; characters outside 32..126 count as '?'.
    float measure(std::string_view text, float fontSize) const;
    // Places the glyphs of `text` ('\n' breaks lines) aligned inside `rect`; text larger than the
    // rect overflows it evenly around the alignment point.
    std::vector<GlyphQuad> layout(std::string_view text, float fontSize, Rect2D rect, HAlign hAlign,
                                  VAlign vAlign) const;

private:
    struct Glyph {
        std::uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float xoff = 0, yoff = 0, advance = 0;
    };
    const Glyph& glyph(unsigned char c) const;
    float lineWidth(std::string_view line, float scale) const;

    int width_ = 0, height_ = 0;
    float pixelSize_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at pixelSize_
    std::unique_ptr<std::uint8_t[]> pixels_;
    std::array<Glyph, kCharCount> glyphs_{};
};

}  // namespace qb
