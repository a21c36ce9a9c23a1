#pragma once
// Root of a user-interface tree, laid out at a fixed reference resolution and scaled to the screen.
#include "platform/core/TypeBuilder.h"
#include "platform/ui/UiRect.h"

namespace qb {

class Canvas : public Component {
    QB_COMPONENT(Canvas)
public:
    float referenceWidth = 720;
    float referenceHeight = 1280;

    static void describe(TypeBuilder<Canvas>& t) {
        t.field("referenceWidth", &Canvas::referenceWidth);
        t.field("referenceHeight", &Canvas::referenceHeight);
    }
    Rect rect() const { return {0, 0, referenceWidth, referenceHeight}; }
};

}  // namespace qb
