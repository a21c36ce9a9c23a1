#pragma once
// One RGBA image holding every UI sprite and the glyphs, with a name -> rectangle registry, so the
// whole UI draws from a single texture.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace qb {

class GlyphAtlas;

struct SpriteInfo {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // pixels in the atlas
    int border = 0;                           // nine-slice corner size in pixels; 0 stretches
    UvRect uv;
};

class SpriteAtlas {
public:
    static constexpr const char* kWhite = "white";
    static constexpr const char* kFont = "font";

    // Starts with the white sprite that flat-colour quads use.
    explicit SpriteAtlas(int width = 1024, int height = 1024);

    // Copies `rgba` (width * height * 4 bytes, rows top first) into free space. Gives kNoSprite
    // when the name is taken, the size does not match the data, or the atlas is full.
    SpriteId add(std::string name, int width, int height, std::span<const std::uint8_t> rgba, int border = 0);
    // Adds the glyph image as white with coverage as alpha, under kFont.
    SpriteId addFont(const GlyphAtlas& font);

    SpriteId find(std::string_view name) const;
    const SpriteInfo& sprite(SpriteId id) const { return sprites_[static_cast<std::size_t>(id)]; }
    std::size_t size() const { return sprites_.size(); }
    SpriteId white() const { return 0; }
    SpriteId font() const { return font_; }

    // Texture coordinates of a pixel rectangle of the atlas.
    UvRect uvOf(float x0, float y0, float x1, float y1) const;

    int width() const { return width_; }
    int height() const { return height_; }
    // RGBA, rows top first.
    std::span<const std::uint8_t> pixels() const {
        return {pixels_.get(), static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4};
    }
    // Grows with each change, so a renderer knows when to upload again.
    std::uint32_t version() const { return version_; }

private:
    bool place(int w, int h, int& x, int& y);
    // Registers a sprite of that size in free space, its pixels left to the caller; kNoSprite when
    // the size is empty, the name taken or the atlas full.
    SpriteId claim(std::string name, int width, int height, int border);
    std::uint8_t* pixelAt(int x, int y) {
        return pixels_.get() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4;
    }

    int width_, height_;
    // Zero-filled in one go: a byte vector's element-wise construction and destruction are not
    // folded into one memset by the browser build's size optimisation (~20 ms for 4 MB).
    std::unique_ptr<std::uint8_t[]> pixels_;
    std::vector<SpriteInfo> sprites_;
    SpriteId font_ = kNoSprite;
    std::uint32_t version_ = 0;
    // Shelf packing: rows of sprites left to right.
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace qb
