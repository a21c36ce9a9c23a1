#include "platform/render/SpriteAtlas.h"

#include <algorithm>

#include "platform/render/GlyphAtlas.h"

namespace qb {
namespace {
// Empty pixels around each sprite so linear filtering does not pull in a neighbour.
constexpr int kPadding = 2;
}  // namespace

SpriteAtlas::SpriteAtlas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0) {
    add(kWhite, 4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255));
    // Sample the middle of the white block only, never its filtered edge.
    SpriteInfo& white = sprites_.front();
    white.uv = uvOf(static_cast<float>(white.x) + 1.5f, static_cast<float>(white.y) + 1.5f,
                    static_cast<float>(white.x) + 2.5f, static_cast<float>(white.y) + 2.5f);
}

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

SpriteId SpriteAtlas::add(std::string name, int width, int height, const std::vector<std::uint8_t>& rgba, int border) {
    if (width <= 0 || height <= 0 || find(name) != kNoSprite ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return kNoSprite;
    int x = 0, y = 0;
    if (!place(width, height, x, y)) return kNoSprite;
    for (int row = 0; row < height; ++row)
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(row) * width * 4, width * 4,
                    pixels_.begin() + (static_cast<std::ptrdiff_t>(y + row) * width_ + x) * 4);
    SpriteInfo info{std::move(name), x, y, width, height, std::clamp(border, 0, std::min(width, height) / 2), {}};
    info.uv = uvOf(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
                   static_cast<float>(y + height));
    sprites_.push_back(std::move(info));
    ++version_;
    return static_cast<SpriteId>(sprites_.size() - 1);
}

SpriteId SpriteAtlas::addFont(const GlyphAtlas& font) {
    std::vector<std::uint8_t> rgba(font.pixels().size() * 4);
    for (std::size_t i = 0; i < font.pixels().size(); ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = font.pixels()[i];
    }
    font_ = add(kFont, font.width(), font.height(), rgba);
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
