#pragma once
// Fits the portrait reference canvas to a framebuffer of any shape with one uniform scale: the
// reference fits whole, and the canvas grows past it on the long side, so the picture fills the
// whole screen and a user-interface element keeps its size wherever its anchor takes it.
#include "platform/math/Math.h"
#include "platform/math/Rect.h"

namespace qb {

class CanvasScaler {
public:
    static constexpr float kReferenceWidth = 720;
    static constexpr float kReferenceHeight = 1280;

    explicit CanvasScaler(Vec2 reference = {kReferenceWidth, kReferenceHeight});

    // Framebuffer size in pixels and its safe area; a zero or negative size (a minimised window)
    // leaves no canvas. Insets larger than the screen are cut to it.
    void resize(int framebufferWidth, int framebufferHeight, Insets safeArea = {});

    Vec2 reference() const { return reference_; }
    float scale() const { return scale_; }
    // The canvas's size in canvas units: the reference on one axis, at least the reference on the other.
    Vec2 size() const { return size_; }
    // The part of the canvas clear of the safe-area insets, in canvas units (bottom-left origin).
    Rect2D safeRect() const { return safe_; }
    // Where the canvas lies in the framebuffer, in pixels (the whole of it; top-left origin, as
    // window systems report pointer positions).
    Rect2D viewport() const { return viewport_; }
    // Where the reference rectangle lies, centred, in framebuffer pixels (top-left origin).
    Rect2D referenceViewport() const;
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
    Vec2 size_;
    Rect2D safe_;
    Rect2D viewport_;
};

}  // namespace qb
