/*
 * Converts between framebuffer pixels and canvas units, which differ in origin and y direction.
 * Call resize first: until then the scale is zero and there is no canvas.
 */
#include "platform/render/CanvasScaler.h"

#include <algorithm>

namespace qb {

CanvasScaler::CanvasScaler(Vec2 reference) : reference_(reference) {}

void CanvasScaler::resize(int framebufferWidth, int framebufferHeight) {
    width_ = std::max(framebufferWidth, 0);
    height_ = std::max(framebufferHeight, 0);
    if (width_ == 0 || height_ == 0) {
        scale_ = 0;
        viewport_ = {};
        return;
    }
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // The smaller ratio lets both axes fit: 1080 by 1280 on the default canvas gives min(1.5, 1) =
    // 1, with bars of 180 pixels left and right.
    scale_ = std::min(w / reference_.x, h / reference_.y);
    float cw = reference_.x * scale_, ch = reference_.y * scale_;
    viewport_ = {(w - cw) * 0.5f, (h - ch) * 0.5f, cw, ch};
}

Vec2 CanvasScaler::toCanvas(Vec2 pixel) const {
    if (scale_ <= 0) return {-1, -1};
    return {(pixel.x - viewport_.x) / scale_, (viewport_.y + viewport_.height - pixel.y) / scale_};
}

Vec2 CanvasScaler::toPixel(Vec2 canvas) const {
    return {viewport_.x + canvas.x * scale_, viewport_.y + viewport_.height - canvas.y * scale_};
}

bool CanvasScaler::insideCanvas(Vec2 canvas) const {
    return scale_ > 0 && Rect2D{0, 0, reference_.x, reference_.y}.contains(canvas);
}

}  // namespace qb
