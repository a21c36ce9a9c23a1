#pragma once
// Draws anti-aliased shapes from signed distance functions into a small RGBA image, for the
// procedural UI sprites.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/math/Math.h"

namespace qb {

class SpritePainter {
public:
    // Where a shape can be inside, in pixels. A shape is a signed distance in pixels from a point
    // (pixel centres at +0.5) to its edge, negative inside, so a pixel half a pixel or more
    // outside its box is untouched: the painter evaluates the shape only over the box and its
    // edge smoothing.
    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

        static Box around(Vec2 center, Vec2 halfSize) {
            return {center.x - halfSize.x, center.y - halfSize.y, center.x + halfSize.x, center.y + halfSize.y};
        }
        static Box around(Vec2 center, float radius) { return around(center, {radius, radius}); }
        static Box of(std::initializer_list<Vec2> points) { return of(points.begin(), points.end()); }
        static Box of(const std::vector<Vec2>& points) { return of(points.data(), points.data() + points.size()); }
        Box grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
        Box joined(const Box& o) const {
            return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
        }

    private:
        static Box of(const Vec2* begin, const Vec2* end);
    };

    SpritePainter(int width, int height);

    // Paints the shape over what is there ("over" blending, one pixel of edge smoothing).
    template <class Shape>
    void fill(const Box& box, Color color, const Shape& shape) {
        forEachPixel(box, [&](std::size_t i, Vec2 p) {
            float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            if (coverage > 0) blend(i, color, coverage);
        });
    }
    // Paints the area within `softness` pixels inside the shape edge with alpha fading outwards.
    template <class Shape>
    void fillSoft(const Box& box, Color color, float softness, const Shape& shape) {
        forEachPixel(box, [&](std::size_t i, Vec2 p) {
            float t = std::clamp(-shape(p) / softness, 0.0f, 1.0f);
            float coverage = t * t * (3 - 2 * t);
            if (coverage > 0) blend(i, color, coverage);
        });
    }
    // Cuts the shape out of what is there.
    template <class Shape>
    void erase(const Box& box, const Shape& shape) {
        forEachPixel(box, [&](std::size_t i, Vec2 p) { pixels_[i].a *= std::clamp(0.5f + shape(p), 0.0f, 1.0f); });
    }

    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<std::uint8_t> rgba() const;

    static float circle(Vec2 p, Vec2 center, float radius);
    static float roundedBox(Vec2 p, Vec2 center, Vec2 halfSize, float radius);
    static float segment(Vec2 p, Vec2 a, Vec2 b, float thickness);
    // Simple polygon, any winding.
    static float polygon(Vec2 p, const std::vector<Vec2>& points);

private:
    // Visits the pixels of the box and one more around it (the edge smoothing reaches half a
    // pixel out; the second half is slack for rounding), clipped to the image.
    template <class Visit>
    void forEachPixel(const Box& box, const Visit& visit) {
        int xBegin = std::max(0, static_cast<int>(std::floor(box.x0)) - 1);
        int yBegin = std::max(0, static_cast<int>(std::floor(box.y0)) - 1);
        int xEnd = std::min(width_, static_cast<int>(std::ceil(box.x1)) + 1);
        int yEnd = std::min(height_, static_cast<int>(std::ceil(box.y1)) + 1);
        for (int y = yBegin; y < yEnd; ++y)
            for (int x = xBegin; x < xEnd; ++x)
                visit(static_cast<std::size_t>(y * width_ + x),
                      Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
    }
    void blend(std::size_t i, Color c, float coverage);

    int width_, height_;
    std::vector<Color> pixels_;
};

}  // namespace qb
