#pragma once
// Draws anti-aliased shapes from signed distance functions into a small RGBA image, for the
// procedural UI sprites.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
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
        Span r = spanOf(box);
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                float coverage = clamp01(0.5f - shape(centre(x, y)));
                if (coverage > 0) blend(index(x, y), color, coverage);
            }
    }
    // Paints the area within `softness` pixels inside the shape edge with alpha fading outwards.
    template <class Shape>
    void fillSoft(const Box& box, Color color, float softness, const Shape& shape) {
        Span r = spanOf(box);
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                float t = clamp01(-shape(centre(x, y)) / softness);
                float coverage = t * t * (3 - 2 * t);
                if (coverage > 0) blend(index(x, y), color, coverage);
            }
    }
    // Cuts the shape out of what is there.
    template <class Shape>
    void erase(const Box& box, const Shape& shape) {
        Span r = spanOf(box);
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) pixels_[index(x, y)].a *= clamp01(0.5f + shape(centre(x, y)));
    }

    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<std::uint8_t> rgba() const;
    // The same bytes into `out` (width * height * 4 of them).
    void writeRgba(std::uint8_t* out) const;

    static float circle(Vec2 p, Vec2 center, float radius);
    static float roundedBox(Vec2 p, Vec2 center, Vec2 halfSize, float radius);
    static float segment(Vec2 p, Vec2 a, Vec2 b, float thickness);
    // Simple polygon, any winding.
    static float polygon(Vec2 p, const std::vector<Vec2>& points);

private:
    // Pixels [x0, x1) x [y0, y1).
    struct Span {
        int x0, y0, x1, y1;
    };
    // The pixels of the box and one more around it (the edge smoothing reaches half a pixel out;
    // the second half is slack for rounding), clipped to the image.
    Span spanOf(const Box& box) const {
        return {std::max(0, static_cast<int>(std::floor(box.x0)) - 1),
                std::max(0, static_cast<int>(std::floor(box.y0)) - 1),
                std::min(width_, static_cast<int>(std::ceil(box.x1)) + 1),
                std::min(height_, static_cast<int>(std::ceil(box.y1)) + 1)};
    }
    // The helpers of the per-pixel loops are always inlined: the browser build optimises for size
    // and would otherwise make a call of each for every pixel.
    [[gnu::always_inline]] static float clamp01(float v) { return v < 0.0f ? 0.0f : (1.0f < v ? 1.0f : v); }
    [[gnu::always_inline]] static Vec2 centre(int x, int y) {
        return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    }
    [[gnu::always_inline]] std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }
    void blend(std::size_t i, Color c, float coverage);

    int width_, height_;
    // Not a vector: its element-wise construction and destruction stay calls in the browser build.
    std::unique_ptr<Color[]> pixels_;
};

}  // namespace qb
