/*
 * Turns a framebuffer size and its insets into one scale, a canvas size and a safe rectangle,
 * which the conversions between pixels and canvas units then use. Until resize() gets a positive
 * size the scale is 0, and that value marks the absence of a canvas.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>

namespace qb {

CanvasScaler::CanvasScaler(Vec2 reference)
    : reference_(reference), size_(reference), safe_{0, 0, reference.x, reference.y} {}

void CanvasScaler::resize(int framebufferWidth, int framebufferHeight, Insets safeArea) {
    width_ = std::max(framebufferWidth, 0);
    height_ = std::max(framebufferHeight, 0);
    if (width_ == 0 || height_ == 0) {
        scale_ = 0;
        size_ = reference_;
        safe_ = {0, 0, reference_.x, reference_.y};
        viewport_ = {};
        return;
    }
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // The smaller ratio lets the whole reference fit: 1080 x 2400 pixels over 720 x 1280 gives 1.5
    // and 1.875, so the scale is 1.5 and the canvas 720 x 1600.
    scale_ = std::min(w / reference_.x, h / reference_.y);
    // The axis that set the scale is the reference exactly, whatever the rounding of the division.
    size_ = {w / reference_.x <= h / reference_.y ? reference_.x : w / scale_,
             w / reference_.x <= h / reference_.y ? h / scale_ : reference_.y};
    viewport_ = {0, 0, w, h};
    auto clampInset = [](float v, float side) { return std::clamp(v, 0.0f, side); };
    // The second inset of each pair is cut to what the first left over, so the safe size cannot go
    // clearly negative: on a width of 1000, insets of 700 and 500 become 700 and 300.
    float left = clampInset(safeArea.left, w), right = clampInset(safeArea.right, w - left);
    float top = clampInset(safeArea.top, h), bottom = clampInset(safeArea.bottom, h - top);
    safe_ = {left / scale_, bottom / scale_, size_.x - (left + right) / scale_, size_.y - (top + bottom) / scale_};
}

Rect2D CanvasScaler::referenceViewport() const {
    float cw = reference_.x * scale_, ch = reference_.y * scale_;
    return {(static_cast<float>(width_) - cw) * 0.5f, (static_cast<float>(height_) - ch) * 0.5f, cw, ch};
}

Vec2 CanvasScaler::toCanvas(Vec2 pixel) const {
    // Guards the divisions below, since the scale is 0 without a canvas.
    if (scale_ <= 0) return {-1, -1};
    return {pixel.x / scale_, size_.y - pixel.y / scale_};
}

Vec2 CanvasScaler::toPixel(Vec2 canvas) const { return {canvas.x * scale_, (size_.y - canvas.y) * scale_}; }

bool CanvasScaler::insideCanvas(Vec2 canvas) const {
    return scale_ > 0 && Rect2D{0, 0, size_.x, size_.y}.contains(canvas);
}

}  // namespace qb
