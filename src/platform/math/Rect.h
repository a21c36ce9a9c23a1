#pragma once
// Rectangles on a screen or canvas, and how far in from a screen's edges its safe area starts:
// the plain geometry the machine's services, the canvas, the widgets and the renderer share.
#include "platform/math/Math.h"

namespace qb {

// Axis-aligned rectangle from its lower-left corner. Canvas units put the origin at the
// bottom-left of the canvas with y up, as the UI layout does.
struct Rect2D {
    float x = 0, y = 0, width = 0, height = 0;
    float right() const { return x + width; }
    float top() const { return y + height; }
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const Rect2D&, const Rect2D&) = default;
};

// How far in from each edge of a screen its safe area starts (clear of notches, rounded corners
// and system bars), in the screen's pixels.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Insets&, const Insets&) = default;
};

}  // namespace qb
