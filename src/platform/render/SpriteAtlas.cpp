/*
 * Packs sprites into one RGBA image, left to right on shelves, and keeps a name and texture
 * rectangle for each. Both add and addFont go through claim, which checks the name, gets room from
 * place and registers the sprite; only then are the pixels written. A sprite's id is its index in
 * the list and nothing here removes one, so ids stay valid as the atlas fills.
 */
#include "platform/render/SpriteAtlas.h"

#include <algorithm>
#include <cstring>

#include "platform/render/GlyphAtlas.h"

namespace qb {
namespace {
// Empty pixels around each sprite so linear filtering does not pull in a neighbour.
constexpr int kPadding = 2;
}  // namespace

SpriteAtlas::SpriteAtlas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(std::max(width, 0)) *
                                               static_cast<std::size_t>(std::max(height, 0)) * 4)) {
    // Has to be the first sprite added: white() answers id 0 without a search.
    add(kWhite, 4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255));
    // Sample the middle of the white block only, never its filtered edge.
    SpriteInfo& white = sprites_.front();
    white.uv = uvOf(static_cast<float>(white.x) + 1.5f, static_cast<float>(white.y) + 1.5f,
                    static_cast<float>(white.x) + 2.5f, static_cast<float>(white.y) + 2.5f);
}

// Gives the top-left pixel inside the padding. In a fresh atlas the 4 by 4 white block takes 8 by
// 8 and lands at (2, 2); a 32 by 32 sprite after it lands at (10, 2), moves shelfX_ to 44 and
// makes the shelf 36 high.
bool SpriteAtlas::place(int w, int h, int& x, int& y) {
    int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    if (shelfX_ + pw > width_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (pw > width_ || shelfY_ + ph > height_) return false;
    x = shelfX_ + kPadding;
    y = shelfY_ + kPadding;
    shelfX_ += pw;
    shelfHeight_ = std::max(shelfHeight_, ph);
    return true;
}

SpriteId SpriteAtlas::claim(std::string name, int width, int height, int border) {
    // The name is checked before place runs, so a duplicate uses up no room.
    if (width <= 0 || height <= 0 || find(name) != kNoSprite) return kNoSprite;
    int x = 0, y = 0;
    if (!place(width, height, x, y)) return kNoSprite;
    // The border is capped at half the shorter side so opposite corners cannot overlap: 5 on a 10
    // by 6 sprite becomes 3.
    SpriteInfo info{std::move(name), x, y, width, height, std::clamp(border, 0, std::min(width, height) / 2), {}};
    info.uv = uvOf(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
                   static_cast<float>(y + height));
    sprites_.push_back(std::move(info));
    ++version_;
    return static_cast<SpriteId>(sprites_.size() - 1);
}

SpriteId SpriteAtlas::add(std::string name, int width, int height, std::span<const std::uint8_t> rgba, int border) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return kNoSprite;
    SpriteId id = claim(std::move(name), width, height, border);
    if (id == kNoSprite) return kNoSprite;
    const SpriteInfo& s = sprite(id);
    std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Copied row by row, since the sprite's rows are packed while an atlas row is width_ pixels
    // long.
    for (int row = 0; row < height; ++row)
        std::memcpy(pixelAt(s.x, s.y + row), rgba.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
    return id;
}

SpriteId SpriteAtlas::addFont(const GlyphAtlas& font) {
    font_ = claim(kFont, font.width(), font.height(), 0);
    if (font_ == kNoSprite) return font_;
    // Straight from the coverage image: white, with coverage as alpha.
    const SpriteInfo& s = sprite(font_);
    const std::uint8_t* coverage = font.pixels().data();
    for (int row = 0; row < s.height; ++row) {
        std::uint8_t* out = pixelAt(s.x, s.y + row);
        const std::uint8_t* in = coverage + static_cast<std::size_t>(row) * static_cast<std::size_t>(s.width);
        for (int x = 0; x < s.width; ++x, out += 4) {
            out[0] = out[1] = out[2] = 255;
            out[3] = in[x];
        }
    }
    return font_;
}

SpriteId SpriteAtlas::find(std::string_view name) const {
    for (std::size_t i = 0; i < sprites_.size(); ++i)
        if (sprites_[i].name == name) return static_cast<SpriteId>(i);
    return kNoSprite;
}

UvRect SpriteAtlas::uvOf(float x0, float y0, float x1, float y1) const {
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    return {x0 / w, y0 / h, x1 / w, y1 / h};
}

}  // namespace qb
