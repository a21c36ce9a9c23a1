#pragma once
// Plain value types shared by the widgets, the draw list, the sprite batcher and the backends.
#include <cstdint>

#include "platform/math/Math.h"

namespace qb {

// Axis-aligned rectangle from its lower-left corner. Canvas units put the origin at the
// bottom-left of the canvas with y up, as the UI layout does.
struct Rect2D {
    float x = 0, y = 0, width = 0, height = 0;
    float right() const { return x + width; }
    float top() const { return y + height; }
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const Rect2D&, const Rect2D&) = default;
};

// How far in from each edge of a screen its safe area starts (clear of notches, rounded corners
// and system bars), in the screen's pixels.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Insets&, const Insets&) = default;
};

// Texture coordinates; (0, 0) is the top-left of the image (image rows run top first).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    friend bool operator==(const UvRect&, const UvRect&) = default;
};

using SpriteId = std::int32_t;
inline constexpr SpriteId kNoSprite = -1;

// A texture registered with the renderer; 0 is the shared UI atlas (sprites and glyphs).
using TextureId = std::uint32_t;
inline constexpr TextureId kAtlasTexture = 0;

// Scenes store a text's alignment and an image's fill method by number: the numbers stay.
enum class HAlign : std::uint8_t { left = 0, center = 1, right = 2 };
enum class VAlign : std::uint8_t { top, middle, bottom };

// How an image shows its fill amount: horizontal grows from the left, radial sweeps clockwise
// from twelve o'clock.
enum class FillMethod : std::uint8_t { none = 0, horizontal = 1, radial = 2 };

// How many values each has, for the field readers' range check.
constexpr int enumCount(HAlign) { return 3; }
constexpr int enumCount(FillMethod) { return 3; }

}  // namespace qb
