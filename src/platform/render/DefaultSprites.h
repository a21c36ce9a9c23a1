#pragma once
// The UI sprites every screen can name, drawn procedurally at start so no image files are needed.
#include <cstdint>
#include <vector>

namespace qb {

class SpriteAtlas;

// Adds: panel, button (nine-sliced rounded rectangles), circle, ring, shadow, coin, star, heart,
// sword, boot, video, play, sound_on, sound_off, close, check. Icons are white where a tint makes
// sense and coloured where the object has a colour of its own (coin, star, heart, sword, boot).
class DefaultSprites {
public:
    static void addTo(SpriteAtlas& atlas);
    // A square of small white stars on transparent, `size` pixels a side, that tiles seamlessly
    // (the texture "stars" behind scrolling backgrounds). RGBA, rows top first.
    static std::vector<std::uint8_t> starField(int size);
};

}  // namespace qb
