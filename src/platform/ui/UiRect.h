#pragma once
// Placement of a user-interface element inside its parent's rectangle, in canvas units
// (origin bottom-left, y up; the canvas is 720 x 1280 reference pixels).
#include "platform/core/TypeBuilder.h"

namespace qb {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class UiRect : public Component {
    QB_COMPONENT(UiRect)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{};      // pivot offset from the anchor point
    Vec2 size{100, 100};  // added to the anchors' span

    static void describe(TypeBuilder<UiRect>& t) {
        t.field("anchorMin", &UiRect::anchorMin);
        t.field("anchorMax", &UiRect::anchorMax);
        t.field("pivot", &UiRect::pivot);
        t.field("position", &UiRect::position);
        t.field("size", &UiRect::size);
    }

    // The rectangle given the parent's rectangle; the object's own scale (x, y) sizes it around
    // its pivot.
    Rect place(const Rect& parent, Vec2 scale = {1, 1}) const;
};

}  // namespace qb
