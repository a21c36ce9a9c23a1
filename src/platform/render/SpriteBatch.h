#pragma once
// Turns the textured parts of a draw list (UI quads and text, blob shadows, billboards) into one
// vertex and index stream with runs per texture, ready for a backend to upload and draw.
#include <cstdint>
#include <vector>

#include "platform/render/DrawList.h"

namespace qb {

class GlyphAtlas;
class SpriteAtlas;

struct SpriteVertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
    // Position inside the source quad (0..1, top-left origin), used by the fill test.
    float localX, localY;
    float fillMethod, fillAmount;
};

struct SpriteRun {
    TextureId texture = kAtlasTexture;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class SpriteBatch {
public:
    // Text needs a font whose glyphs were added to the atlas; without one, text is skipped.
    SpriteBatch(const SpriteAtlas& atlas, const GlyphAtlas* font);

    // UI in drawing order, in canvas units.
    void buildUi(const DrawList& list);
    // Blob shadows on the ground, then bars and then texts, each from far to near, in world units.
    void buildWorld(const DrawList& list);

    const std::vector<SpriteVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<SpriteRun>& runs() const { return runs_; }

private:
    struct Fill {
        FillMethod method = FillMethod::none;
        float amount = 1;
    };
    void clear();
    // `local` is the position inside the source quad, 0..1 from its top-left corner.
    void quad(const Vec3 corners[4], UvRect uv, UvRect local, Color color, Fill fill, TextureId texture);
    void canvasRect(Rect2D rect, UvRect uv, Color color, Fill fill, TextureId texture, Rect2D clip);
    void uiQuad(const UiQuad& q);
    void uiText(const UiText& t);
    void worldText(const BillboardText& t, Vec3 right, Vec3 up);
    void worldBar(const BillboardBar& b, Vec3 right, Vec3 up);
    void worldRect(Vec3 origin, Vec3 right, Vec3 up, Rect2D r, UvRect uv, Color color);

    const SpriteAtlas& atlas_;
    const GlyphAtlas* font_;
    std::vector<SpriteVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<SpriteRun> runs_;
    // The world's bars and texts in drawing order, kept between frames for its storage.
    struct Billboard {
        float distance;
        bool bar;
        std::size_t index;
    };
    std::vector<Billboard> billboards_;
};

}  // namespace qb
