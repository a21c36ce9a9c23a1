#pragma once
// Plain value types shared by the draw list, the sprite batcher and the backends; the geometry
// and the widgets' own values come with them.
#include <cstdint>

#include "platform/math/Math.h"
#include "platform/math/Rect.h"
#include "platform/ui/WidgetTypes.h"

namespace qb {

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

}  // namespace qb
