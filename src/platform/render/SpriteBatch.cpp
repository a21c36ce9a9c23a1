/*
 * Turns a draw list into vertices, indices and runs of quads that share a texture. buildUi and
 * buildWorld each clear the batch first, so it holds either the UI or the world, not both. UI
 * elements pass through canvasRect, which clips them; bars and texts in the world pass through
 * worldRect, which turns them to the camera. Both paths end in quad, and the order of calls to it
 * is the drawing order.
 */
#include "platform/render/SpriteBatch.h"

#include <algorithm>
#include <cmath>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/SpriteAtlas.h"

namespace qb {
namespace {

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Maps `part`, given in 0..1 of `outer`, into the texture space of `outer`: for u from 0.2 to 0.6,
// a part from 0.25 to 0.75 gives 0.3 to 0.5.
UvRect subRect(UvRect outer, UvRect part) {
    float w = outer.u1 - outer.u0, h = outer.v1 - outer.v0;
    return {outer.u0 + part.u0 * w, outer.v0 + part.v0 * h, outer.u0 + part.u1 * w, outer.v0 + part.v1 * h};
}

bool hasArea(Rect2D r) { return r.width > 0 && r.height > 0; }

}  // namespace

SpriteBatch::SpriteBatch(const SpriteAtlas& atlas, const GlyphAtlas* font) : atlas_(atlas), font_(font) {}

void SpriteBatch::clear() {
    vertices_.clear();
    indices_.clear();
    runs_.clear();
}

// `uv` says where to sample the texture, `local` where each corner lies within the whole unclipped
// rectangle. Fill method and amount travel in the vertices, so a change of fill does not start a
// new run.
void SpriteBatch::quad(const Vec3 c[4], UvRect uv, UvRect local, Color color, Fill fill, TextureId texture) {
    // Only the last run is extended, never an earlier one with the same texture, as that would
    // change the drawing order.
    if (runs_.empty() || runs_.back().texture != texture)
        runs_.push_back({texture, static_cast<std::uint32_t>(indices_.size()), 0});
    auto base = static_cast<std::uint32_t>(vertices_.size());
    // Corners run top-left, top-right, bottom-right, bottom-left.
    const float us[4] = {uv.u0, uv.u1, uv.u1, uv.u0}, vs[4] = {uv.v0, uv.v0, uv.v1, uv.v1};
    const float lx[4] = {local.u0, local.u1, local.u1, local.u0}, ly[4] = {local.v0, local.v0, local.v1, local.v1};
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({c[i].x, c[i].y, c[i].z, us[i], vs[i], toByte(color.r), toByte(color.g), toByte(color.b),
                             toByte(color.a), lx[i], ly[i], static_cast<float>(fill.method), fill.amount});
    // Two triangles share the diagonal from top-left to bottom-right; the second quad of a batch
    // gets 4, 5, 6 and 4, 6, 7.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    runs_.back().indexCount += 6;
}

// Skips what is empty or fully transparent. A clip without area means no clipping, so a default
// clip leaves the rectangle whole.
void SpriteBatch::canvasRect(Rect2D r, UvRect uv, Color color, Fill fill, TextureId texture, Rect2D clip) {
    if (!hasArea(r) || color.a <= 0) return;
    UvRect local;
    if (hasArea(clip)) {
        // Cut the rectangle and move texture and fill coordinates with the cut edges; those run
        // from the top, canvas y runs up.
        float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
        float x1 = std::min(r.right(), clip.right()), y1 = std::min(r.top(), clip.top());
        if (x1 <= x0 || y1 <= y0) return;
        float left = (x0 - r.x) / r.width, right = (x1 - r.x) / r.width;
        // Measured down from the top edge: a rectangle from y 0 to 100 clipped at 80 gives top 0.2
        // and bottom 1.
        float top = (r.top() - y1) / r.height, bottom = (r.top() - y0) / r.height;
        auto lerpF = [](float a, float b, float t) { return a + (b - a) * t; };
        uv = {lerpF(uv.u0, uv.u1, left), lerpF(uv.v0, uv.v1, top), lerpF(uv.u0, uv.u1, right),
              lerpF(uv.v0, uv.v1, bottom)};
        // Keeps a partial fill in place under clipping: with the left quarter cut off, local runs
        // from 0.25 to 1, so the fill still ends where it would on the whole rectangle.
        local = {left, top, right, bottom};
        r = {x0, y0, x1 - x0, y1 - y0};
    }
    const Vec3 corners[4] = {{r.x, r.top(), 0}, {r.right(), r.top(), 0}, {r.right(), r.y, 0}, {r.x, r.y, 0}};
    quad(corners, uv, local, color, fill, texture);
}

void SpriteBatch::uiQuad(const UiQuad& q) {
    if (q.texture != kAtlasTexture) {
        canvasRect(q.rect, q.uv, q.color, {q.fill, q.fillAmount}, q.texture, q.clip);
        return;
    }
    // An id outside the atlas, kNoSprite included, draws the white sprite, which leaves a flat
    // rectangle in the quad's colour.
    SpriteId id = q.sprite >= 0 && static_cast<std::size_t>(q.sprite) < atlas_.size() ? q.sprite : atlas_.white();
    const SpriteInfo& s = atlas_.sprite(id);
    Fill fill{q.fill, std::clamp(q.fillAmount, 0.0f, 1.0f)};
    // Slicing needs the whole sprite and no fill: each slice is a quad with its own local
    // coordinates, so a fill would apply to every slice separately.
    if (s.border <= 0 || q.fill != FillMethod::none || q.uv != UvRect{}) {
        canvasRect(q.rect, subRect(s.uv, q.uv), q.color, fill, kAtlasTexture, q.clip);
        return;
    }
    // Nine slices: corners keep their size (scaled down only for rectangles too small for them).
    float c = std::min({static_cast<float>(s.border), q.rect.width * 0.5f, q.rect.height * 0.5f});
    // The texture cut stays at the full border even when c has shrunk, so a small rectangle shows
    // whole corners scaled down. With a border of 16 on a rectangle 20 high, c is 10 and the
    // middle row has no height, so canvasRect drops it.
    float bu = static_cast<float>(s.border) / static_cast<float>(s.width);
    float bv = static_cast<float>(s.border) / static_cast<float>(s.height);
    const float xs[4] = {q.rect.x, q.rect.x + c, q.rect.right() - c, q.rect.right()};
    // Rows from the top, matching the texture's rows.
    const float ys[4] = {q.rect.top(), q.rect.top() - c, q.rect.y + c, q.rect.y};
    const float us[4] = {0, bu, 1 - bu, 1}, vs[4] = {0, bv, 1 - bv, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect2D r{xs[i], ys[j + 1], xs[i + 1] - xs[i], ys[j] - ys[j + 1]};
            canvasRect(r, subRect(s.uv, {us[i], vs[j], us[i + 1], vs[j + 1]}), q.color, {}, kAtlasTexture, q.clip);
        }
}

void SpriteBatch::uiText(const UiText& t) {
    if (!font_ || atlas_.font() == kNoSprite || t.color.a <= 0) return;
    const SpriteInfo& fs = atlas_.sprite(atlas_.font());
    for (const GlyphQuad& g : font_->layout(t.text, t.fontSize, t.rect, t.hAlign, t.vAlign)) {
        // Glyph coordinates are relative to the font image, so the font sprite's position in the
        // atlas is added first.
        UvRect uv = atlas_.uvOf(static_cast<float>(fs.x + g.atlasX0), static_cast<float>(fs.y + g.atlasY0),
                                static_cast<float>(fs.x + g.atlasX1), static_cast<float>(fs.y + g.atlasY1));
        canvasRect(g.rect, uv, t.color, {}, kAtlasTexture, t.clip);
    }
}

void SpriteBatch::buildUi(const DrawList& list) {
    clear();
    for (std::size_t i : list.uiDrawOrder()) {
        const UiElement& e = list.ui()[i];
        if (const auto* q = std::get_if<UiQuad>(&e))
            uiQuad(*q);
        else
            uiText(std::get<UiText>(e));
    }
}

// Places `r`, in world units, on the plane through `origin` spanned by `right` and `up`.
void SpriteBatch::worldRect(Vec3 origin, Vec3 right, Vec3 up, Rect2D r, UvRect uv, Color color) {
    auto at = [&](float x, float y) { return origin + right * x + up * y; };
    const Vec3 corners[4] = {at(r.x, r.top()), at(r.right(), r.top()), at(r.right(), r.y), at(r.x, r.y)};
    quad(corners, uv, {}, color, {}, kAtlasTexture);
}

void SpriteBatch::worldBar(const BillboardBar& b, Vec3 right, Vec3 up) {
    const UvRect white = atlas_.sprite(atlas_.white()).uv;
    float w = b.size.x, h = b.size.y, pad = h * BillboardBar::kFramePad;
    worldRect(b.position, right, up, {-w * 0.5f - pad, -h * 0.5f - pad, w + 2 * pad, h + 2 * pad}, white, b.backColor);
    float fill = std::clamp(b.fill, 0.0f, 1.0f);
    // The fill grows from the left edge: a bar 1 wide at 0.25 covers x from -0.5 to -0.25. It is
    // added after the back so that it draws over it.
    if (fill > 0) worldRect(b.position, right, up, {-w * 0.5f, -h * 0.5f, w * fill, h}, white, b.fillColor);
}

void SpriteBatch::worldText(const BillboardText& t, Vec3 right, Vec3 up) {
    if (!font_ || atlas_.font() == kNoSprite || t.height <= 0) return;
    const SpriteInfo& fs = atlas_.sprite(atlas_.font());
    // Lay out in font pixels, then shrink to world units; the drop shadow keeps it legible on any ground.
    float px = font_->pixelSize(), toWorld = t.height / px;
    auto glyphs = font_->layout(t.text, px, {0, 0, 0, 0}, HAlign::center, VAlign::middle);
    const Color shadow{0, 0, 0, 0.45f * t.color.a};
    // All shadows go in before the first coloured glyph, so no letter's shadow falls over its
    // neighbour. The shadow sits right and down by 6% of the text height.
    for (int pass = 0; pass < 2; ++pass) {
        float offset = pass == 0 ? px * 0.06f : 0;
        for (const GlyphQuad& g : glyphs) {
            UvRect uv = atlas_.uvOf(static_cast<float>(fs.x + g.atlasX0), static_cast<float>(fs.y + g.atlasY0),
                                    static_cast<float>(fs.x + g.atlasX1), static_cast<float>(fs.y + g.atlasY1));
            Rect2D r{(g.rect.x + offset) * toWorld, (g.rect.y - offset) * toWorld, g.rect.width * toWorld,
                     g.rect.height * toWorld};
            worldRect(t.position, right, up, r, uv, pass == 0 ? shadow : t.color);
        }
    }
}

void SpriteBatch::buildWorld(const DrawList& list) {
    clear();
    SpriteId shadowId = atlas_.find("shadow");
    UvRect shadowUv = atlas_.sprite(shadowId == kNoSprite ? atlas_.white() : shadowId).uv;
    for (const BlobShadow& s : list.shadows()) {
        // Lifted a little so it does not fight the ground for depth.
        Vec3 c = s.position + Vec3{0, 0.02f, 0};
        float r = s.radius;
        const Vec3 corners[4] = {c + Vec3{-r, 0, -r}, c + Vec3{r, 0, -r}, c + Vec3{r, 0, r}, c + Vec3{-r, 0, r}};
        quad(corners, shadowUv, {}, {1, 1, 1, s.opacity}, {}, kAtlasTexture);
    }
    const Mat4& v = list.camera().view;
    // The first two rows of the view matrix are the camera's right and up axes in world space, so
    // quads built on them face the screen.
    Vec3 right{v.m[0], v.m[4], v.m[8]}, up{v.m[1], v.m[5], v.m[9]};
    Vec3 eye = list.camera().position;
    std::vector<Billboard>& items = billboards_;
    items.clear();
    for (std::size_t i = 0; i < list.bars().size(); ++i)
        items.push_back({distance(list.bars()[i].position, eye), true, i});
    for (std::size_t i = 0; i < list.texts().size(); ++i)
        items.push_back({distance(list.texts()[i].position, eye), false, i});
    // Bars first, then texts, each from far to near: where units crowd, a damage number is never
    // hidden behind the next unit's bar.
    std::sort(items.begin(), items.end(), [](const Billboard& a, const Billboard& b) {
        if (a.bar != b.bar) return a.bar;
        if (a.distance != b.distance) return a.distance > b.distance;
        // The list order settles equal distances, since std::sort does not keep equal items in
        // place and overlapping billboards could otherwise swap.
        return a.index < b.index;
    });
    for (const Billboard& it : items) {
        if (it.bar)
            worldBar(list.bars()[it.index], right, up);
        else
            worldText(list.texts()[it.index], right, up);
    }
}

}  // namespace qb
