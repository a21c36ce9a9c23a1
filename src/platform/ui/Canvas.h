#pragma once
// Root of a user-interface tree, laid out at a fixed reference resolution scaled to the screen:
// the reference fits whole, and the canvas grows past it on the screen's long side, so it always
// covers the whole screen.
#include "platform/core/TypeBuilder.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiRect.h"

namespace qb {

class Canvas : public Component {
    QB_COMPONENT(Canvas)
public:
    float referenceWidth = 720;
    float referenceHeight = 1280;

    static void describe(TypeBuilder<Canvas>& t) {
        t.drawn();  // by the scene renderer's interface pass
        t.field("referenceWidth", &Canvas::referenceWidth);
        t.field("referenceHeight", &Canvas::referenceHeight);
    }
    // The fit to the world's screen (the reference itself in a world without platform services).
    CanvasScaler fit() const;
    // The whole canvas in canvas units, origin bottom-left.
    Rect rect() const;
    // The part of it clear of notches, rounded corners and system bars.
    Rect safeRect() const;
};

// Lays its object out clear of the screen's notches, rounded corners and system bars. Placed on a
// container of controls (inward): the object's rectangle is placed in the canvas's safe rectangle
// instead of its parent's. Placed on a background (outward): each edge of its rectangle that lies
// on an edge of the safe rectangle is carried out to the edge of the screen, so the background
// runs under the notch while the controls on it stay clear.
class SafeArea : public Component {
    QB_COMPONENT(SafeArea)
public:
    bool outward = false;

    static void describe(TypeBuilder<SafeArea>& t) { t.field("outward", &SafeArea::outward); }
    // Where an object with this placement lies, given its rectangle as laid out without it (in
    // `parent` for inward) and its canvas.
    Rect adjust(const UiRect* placement, Vec2 scale, const Rect& laidOut, const Canvas& canvas) const;
};

}  // namespace qb
