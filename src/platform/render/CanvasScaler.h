#pragma once
// Fits the portrait reference canvas inside a framebuffer with one uniform scale and letterbox bars.
#include "platform/math/Math.h"
#include "platform/render/RenderTypes.h"

namespace qb {

class CanvasScaler {
public:
    static constexpr float kReferenceWidth = 720;
    static constexpr float kReferenceHeight = 1280;

    explicit CanvasScaler(Vec2 reference = {kReferenceWidth, kReferenceHeight});

    // Framebuffer size in pixels; a zero or negative size (a minimised window) leaves no canvas.
    void resize(int framebufferWidth, int framebufferHeight);

    Vec2 reference() const { return reference_; }
    float scale() const { return scale_; }
    // Where the canvas lies in the framebuffer, in pixels; here x and y count from the top-left
    // corner, as window systems report pointer positions.
    Rect2D viewport() const { return viewport_; }
    int framebufferWidth() const { return width_; }
    int framebufferHeight() const { return height_; }

    // Window pixel (top-left origin, y down) to canvas units (bottom-left origin, y up) and back.
    // With no canvas, toCanvas gives (-1, -1), which lies outside it.
    Vec2 toCanvas(Vec2 pixel) const;
    Vec2 toPixel(Vec2 canvas) const;
    bool insideCanvas(Vec2 canvas) const;

private:
    Vec2 reference_;
    int width_ = 0, height_ = 0;
    float scale_ = 0;
    Rect2D viewport_;
};

}  // namespace qb
