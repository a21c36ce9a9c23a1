/*
 * Each update moves one texture offset by the frame's time times speedMove, wraps it through
 * Advance and writes the whole rectangle, which holds the other offset at 0 and the size at 1.
 */
#include "presentation/RunBGStar.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

void RunBGStar::describe(qb::TypeBuilder<RunBGStar>& t) {
    t.field("speedMove", &RunBGStar::speedMove);
    t.field("isMoveX", &RunBGStar::isMoveX);
    t.field("myImage", &RunBGStar::myImage, qb::FieldAccess::runtime);
}

void RunBGStar::onStart() { myImage = gameObject().getComponent<qb::TexturedImage>(); }

float RunBGStar::Advance(float offset, float step) {
    float next = offset + step;
    // Rounding down wraps both ways: 1.05 becomes 0.05, and -0.05 becomes 0.95.
    next -= std::floor(next);
    // A tiny negative value rounds up to exactly 1 after the subtraction.
    return next >= 1.0f || !std::isfinite(next) ? 0.0f : next;
}

void RunBGStar::onUpdate() {
    if (!myImage) return;
    float step = world().time().deltaTime * speedMove;
    qb::Vec4& r = myImage->uvRect;
    if (isMoveX)
        r = {Advance(r.x, step), 0, 1, 1};
    else
        r = {0, Advance(r.y, step), 1, 1};
}
