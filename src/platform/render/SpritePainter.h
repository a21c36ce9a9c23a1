#pragma once
// Draws anti-aliased shapes from signed distance functions into a small RGBA image, for the
// procedural UI sprites.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/Math.h"

namespace qb {

class SpritePainter {
public:
    // Signed distance in pixels from a point (pixel centres at +0.5) to a shape; negative inside.
    using Shape = std::function<float(Vec2)>;

    SpritePainter(int width, int height);

    // Paints the shape over what is there ("over" blending, one pixel of edge smoothing).
    void fill(const Shape& shape, Color color);
    // Paints the area within `softness` pixels inside the shape edge with alpha fading outwards.
    void fillSoft(const Shape& shape, Color color, float softness);
    // Cuts the shape out of what is there.
    void erase(const Shape& shape);

    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<std::uint8_t> rgba() const;

    static float circle(Vec2 p, Vec2 center, float radius);
    static float roundedBox(Vec2 p, Vec2 center, Vec2 halfSize, float radius);
    static float segment(Vec2 p, Vec2 a, Vec2 b, float thickness);
    // Simple polygon, any winding.
    static float polygon(Vec2 p, const std::vector<Vec2>& points);

private:
    void blend(std::size_t i, Color c, float coverage);

    int width_, height_;
    std::vector<Color> pixels_;
};

}  // namespace qb
