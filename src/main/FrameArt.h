#pragma once
// What every front end draws from, short of the GPU: the font's glyphs and the built-in sprites in
// one atlas, the repeating textures the scenes name, and the pictures the game makes while it runs
// (an avatar), copied into the atlas before anything names them. Built on any thread; the frame
// renderer uploads it. Tests resolve the names in scenes against it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/SpriteAtlas.h"

namespace qb {

// A texture of its own, apart from the atlas (a repeating background); RGBA, rows top first.
struct TextureArt {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    bool repeat = true;
};

class FrameArt {
public:
    // The file of the one font the game draws text with, under the assets folder.
    static std::filesystem::path fontFile(const std::filesystem::path& assets);

    // Bakes the font's glyphs into the atlas; false (and no text drawn) when the file is missing
    // or no font.
    bool loadFont(const std::filesystem::path& file);
    // The built-in sprites into the atlas, and the textures the scenes name.
    void paint();

    // Copies pictures not seen before into the atlas under their own names; gives the names of
    // those that found no room (they draw as the white sprite, like any unknown name).
    std::vector<std::string> takePictures(const PictureLibrary& pictures);

    bool hasSprite(std::string_view name) const { return atlas_.find(name) != kNoSprite; }
    bool hasTexture(std::string_view name) const;
    // The names a text may ask for: the one font, when it loaded.
    bool hasFont() const { return font_.has_value(); }

    SpriteAtlas& atlas() { return atlas_; }
    const SpriteAtlas& atlas() const { return atlas_; }
    const GlyphAtlas* font() const { return font_ ? &*font_ : nullptr; }
    const std::vector<TextureArt>& textures() const { return textures_; }

private:
    SpriteAtlas atlas_;
    std::optional<GlyphAtlas> font_;
    std::vector<TextureArt> textures_;
    std::uint32_t picturesSeen_ = 0;
    std::vector<std::string> unplaced_;  // pictures the atlas had no room for, not offered again
};

}  // namespace qb
