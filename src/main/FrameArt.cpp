/*
 * Gathers what is drawn by name: glyphs, built-in sprites and run-time pictures go into one atlas,
 * while the star field stays a separate repeating texture.
 */
#include "main/FrameArt.h"

#include <algorithm>

#include "platform/render/DefaultSprites.h"

namespace qb {
namespace {

// The star field behind the scrolling backgrounds (the settings dialog's sky): small enough to
// paint at start, large enough that its repeat does not show.
constexpr int kStarFieldSize = 128;

}  // namespace

std::filesystem::path FrameArt::fontFile(const std::filesystem::path& assets) {
    return assets / "fonts" / "DejaVuSans-Bold.ttf";
}

bool FrameArt::loadFont(const std::filesystem::path& file) {
    // The first font loaded stays, whatever file a later call names; after a failed load the next
    // call tries again.
    if (font_) return true;
    font_ = GlyphAtlas::fromFile(file.string());
    if (font_) atlas_.addFont(*font_);
    return font_.has_value();
}

void FrameArt::paint() {
    DefaultSprites::addTo(atlas_);
    // Painting twice adds no second star field.
    if (!hasTexture("stars"))
        textures_.push_back({"stars", kStarFieldSize, kStarFieldSize, DefaultSprites::starField(kStarFieldSize), true});
}

std::vector<std::string> FrameArt::takePictures(const PictureLibrary& pictures) {
    std::vector<std::string> unplaced;
    if (pictures.version() == picturesSeen_) return unplaced;
    picturesSeen_ = pictures.version();
    for (const auto& [name, picture] : pictures.all()) {
        // Names are compared, not pixels: a changed picture whose name is already in the atlas is
        // not copied again.
        if (hasSprite(name) || std::find(unplaced_.begin(), unplaced_.end(), name) != unplaced_.end()) continue;
        if (atlas_.add(name, picture.width, picture.height, picture.rgba) != kNoSprite) continue;
        // The member list stops later retries; the local one reports the name to the caller, once.
        unplaced_.push_back(name);
        unplaced.push_back(name);
    }
    return unplaced;
}

bool FrameArt::hasTexture(std::string_view name) const {
    for (const TextureArt& texture : textures_)
        if (texture.name == name) return true;
    return false;
}

}  // namespace qb
