/*
 * Works out the canvas and its safe part in canvas units, and moves rectangles to respect or reach
 * past the safe edges. Every query goes through fit(), which builds a new scaler from the current
 * screen, so nothing is cached and a resize shows in the next call.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/World.h"

namespace qb {

CanvasScaler Canvas::fit() const {
    CanvasScaler scaler({referenceWidth, referenceHeight});
    const World& w = world();
    if (w.hasPlatform()) {
        const PlatformServices& screen = w.platform();
        scaler.resize(screen.screenWidth(), screen.screenHeight(), screen.safeArea());
    } else {
        scaler.resize(static_cast<int>(referenceWidth), static_cast<int>(referenceHeight));
    }
    return scaler;
}

Rect Canvas::rect() const {
    Vec2 size = fit().size();
    return {0, 0, size.x, size.y};
}

Rect Canvas::safeRect() const {
    Rect2D r = fit().safeRect();
    return {r.x, r.y, r.width, r.height};
}

Rect SafeArea::adjust(const UiRect* placement, Vec2 scale, const Rect& laidOut, const Canvas& canvas) const {
    const Rect safe = canvas.safeRect();
    // Inward, the laid-out rectangle is ignored: the placement runs again with the safe rectangle
    // as parent, or takes all of it when there is no UiRect.
    if (!outward) return placement ? placement->place(safe, scale) : safe;
    const Rect whole = canvas.rect();
    // Within a hundredth of a canvas unit counts as on the edge (the layout's own rounding).
    auto on = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    float left = laidOut.x, bottom = laidOut.y;
    float right = laidOut.x + laidOut.width, top = laidOut.y + laidOut.height;
    // Each edge moves alone: with a canvas 1600 high and a safe top at 1500, a background from 0
    // to 1500 grows to 1600, while one ending at 1400 keeps its top.
    if (on(left, safe.x)) left = whole.x;
    if (on(bottom, safe.y)) bottom = whole.y;
    if (on(right, safe.x + safe.width)) right = whole.x + whole.width;
    if (on(top, safe.y + safe.height)) top = whole.y + whole.height;
    return {left, bottom, right - left, top - bottom};
}

}  // namespace qb
