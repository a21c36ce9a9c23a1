#include "platform/render/SpritePainter.h"

#include <algorithm>
#include <cmath>

namespace qb {
namespace {

// Rounds half away from zero as std::lround does, without its call per channel: x + 0.5 is exact
// in double for any float x in [0, 255].
[[gnu::always_inline]] inline std::uint8_t byteOf(float v) {
    float c = v < 0.0f ? 0.0f : (1.0f < v ? 1.0f : v);  // std::clamp(v, 0, 1)
    return static_cast<std::uint8_t>(static_cast<double>(c * 255.0f) + 0.5);
}

}  // namespace

// The shapes are written out in plain arithmetic, the same operations in the same order as with
// the vector helpers, so they give the same bits with nothing left to inline per pixel.

SpritePainter::SpritePainter(int width, int height)
    : width_(width),
      height_(height),
      pixels_(std::make_unique<Color[]>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))) {
    std::fill_n(pixels_.get(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color{1, 1, 1, 0});
}

void SpritePainter::blend(std::size_t i, Color c, float coverage) {
    Color& d = pixels_[i];
    float sa = c.a * coverage;
    float outA = sa + d.a * (1 - sa);
    if (outA <= 0) {
        // Keep the colour under transparent pixels so filtered edges do not darken.
        d = {c.r, c.g, c.b, 0};
        return;
    }
    float da = d.a, keep = 1 - sa;
    d = {(c.r * sa + d.r * da * keep) / outA, (c.g * sa + d.g * da * keep) / outA, (c.b * sa + d.b * da * keep) / outA,
         outA};
}

SpritePainter::Box SpritePainter::Box::of(const Vec2* begin, const Vec2* end) {
    Box box{begin->x, begin->y, begin->x, begin->y};
    for (const Vec2* p = begin; p != end; ++p) box = box.joined({p->x, p->y, p->x, p->y});
    return box;
}

void SpritePainter::writeRgba(std::uint8_t* out) const {
    std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    for (std::size_t i = 0; i < n; ++i, out += 4) {
        const Color& c = pixels_[i];
        out[0] = byteOf(c.r);
        out[1] = byteOf(c.g);
        out[2] = byteOf(c.b);
        out[3] = byteOf(c.a);
    }
}

std::vector<std::uint8_t> SpritePainter::rgba() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    writeRgba(out.data());
    return out;
}

float SpritePainter::circle(Vec2 p, Vec2 center, float radius) {
    float dx = p.x - center.x, dy = p.y - center.y;
    return std::sqrt(dx * dx + dy * dy) - radius;
}

float SpritePainter::roundedBox(Vec2 p, Vec2 center, Vec2 halfSize, float radius) {
    float qx = std::fabs(p.x - center.x) - halfSize.x + radius, qy = std::fabs(p.y - center.y) - halfSize.y + radius;
    float ox = qx < 0.0f ? 0.0f : qx, oy = qy < 0.0f ? 0.0f : qy;  // std::max(q, 0)
    float inner = qx < qy ? qy : qx;                               // std::max(qx, qy)
    inner = 0.0f < inner ? 0.0f : inner;                           // std::min(inner, 0)
    return std::sqrt(ox * ox + oy * oy) + inner - radius;
}

float SpritePainter::segment(Vec2 p, Vec2 a, Vec2 b, float thickness) {
    float pax = p.x - a.x, pay = p.y - a.y, bax = b.x - a.x, bay = b.y - a.y;
    float h = clamp01((pax * bax + pay * bay) / (bax * bax + bay * bay));
    float dx = pax - bax * h, dy = pay - bay * h;
    return std::sqrt(dx * dx + dy * dy) - thickness * 0.5f;
}

float SpritePainter::polygon(Vec2 p, const std::vector<Vec2>& points) {
    const Vec2* v = points.data();
    std::size_t n = points.size();
    float d0x = p.x - v[0].x, d0y = p.y - v[0].y;
    float d = d0x * d0x + d0y * d0y;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        float wx = p.x - v[i].x, wy = p.y - v[i].y;
        float t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        float bx = wx - ex * t, by = wy - ey * t;
        float b2 = bx * bx + by * by;
        d = b2 < d ? b2 : d;  // std::min(d, b2)
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

}  // namespace qb
