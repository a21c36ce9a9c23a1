#include "platform/render/SpritePainter.h"

#include <algorithm>
#include <cmath>

namespace qb {
namespace {
float len2(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
}  // namespace

SpritePainter::SpritePainter(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color{1, 1, 1, 0}) {}

void SpritePainter::blend(std::size_t i, Color c, float coverage) {
    Color& d = pixels_[i];
    float sa = c.a * coverage;
    float outA = sa + d.a * (1 - sa);
    if (outA <= 0) {
        // Keep the colour under transparent pixels so filtered edges do not darken.
        d = {c.r, c.g, c.b, 0};
        return;
    }
    auto mix = [&](float s, float dst) { return (s * sa + dst * d.a * (1 - sa)) / outA; };
    d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA};
}

SpritePainter::Box SpritePainter::Box::of(const Vec2* begin, const Vec2* end) {
    Box box{begin->x, begin->y, begin->x, begin->y};
    for (const Vec2* p = begin; p != end; ++p) box = box.joined({p->x, p->y, p->x, p->y});
    return box;
}

std::vector<std::uint8_t> SpritePainter::rgba() const {
    std::vector<std::uint8_t> out(pixels_.size() * 4);
    // Rounds half away from zero as std::lround does, without its call per channel: x + 0.5 is
    // exact in double for any float x in [0, 255].
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(static_cast<double>(std::clamp(v, 0.0f, 1.0f) * 255.0f) + 0.5);
    };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        out[i * 4 + 0] = byte(pixels_[i].r);
        out[i * 4 + 1] = byte(pixels_[i].g);
        out[i * 4 + 2] = byte(pixels_[i].b);
        out[i * 4 + 3] = byte(pixels_[i].a);
    }
    return out;
}

float SpritePainter::circle(Vec2 p, Vec2 center, float radius) { return len2(p - center) - radius; }

float SpritePainter::roundedBox(Vec2 p, Vec2 center, Vec2 halfSize, float radius) {
    Vec2 q{std::fabs(p.x - center.x) - halfSize.x + radius, std::fabs(p.y - center.y) - halfSize.y + radius};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return len2(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SpritePainter::segment(Vec2 p, Vec2 a, Vec2 b, float thickness) {
    Vec2 pa = p - a, ba = b - a;
    float h = std::clamp(dot2(pa, ba) / dot2(ba, ba), 0.0f, 1.0f);
    return len2(pa - ba * h) - thickness * 0.5f;
}

float SpritePainter::polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = dot2(p - v[0], p - v[0]);
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(dot2(w, e) / dot2(e, e), 0.0f, 1.0f);
        d = std::min(d, dot2(b, b));
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

}  // namespace qb
