/*
 * Moves an element towards a target by a share of the remaining way each update. onStart records
 * the resting position and scale, and CallStart sets the flag that lets onUpdate work. Arrival
 * clears the flag, restores what was recorded and switches the object off, so another flight needs
 * the object active and a new CallStart.
 */
#include "presentation/MoveEffect.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/UiLayout.h"

void MoveEffect::describe(qb::TypeBuilder<MoveEffect>& t) {
    t.field("uiTarget", &MoveEffect::uiTarget);
    t.field("speedMove", &MoveEffect::speedMove);
    t.field("myRect", &MoveEffect::myRect, qb::FieldAccess::runtime);
    t.field("originPoint", &MoveEffect::originPoint, qb::FieldAccess::runtime);
    t.field("originScale", &MoveEffect::originScale, qb::FieldAccess::runtime);
    t.field("isStart", &MoveEffect::isStart, qb::FieldAccess::runtime);
    t.method("CallStart", &MoveEffect::CallStart);
}

std::optional<qb::Vec3> MoveEffect::PivotOf(const qb::UiRect& rect) {
    std::optional<qb::Rect> r = qb::UiLayout::rectOf(rect.gameObject());
    if (!r) return std::nullopt;
    // The pivot is a fraction of the rectangle: x 100, width 40 and pivot 0.5 give 120.
    return qb::Vec3{r->x + r->width * rect.pivot.x, r->y + r->height * rect.pivot.y, 0};
}

void MoveEffect::onStart() {
    myRect = gameObject().getComponent<qb::UiRect>();
    if (myRect) originPoint = {myRect->position.x, myRect->position.y, 0};
    originScale = gameObject().localScale();
}

void MoveEffect::CallStart() { isStart = true; }

void MoveEffect::onUpdate() {
    if (!isStart || !myRect || !uiTarget) return;
    std::optional<qb::Vec3> here = PivotOf(*myRect);
    std::optional<qb::Vec3> there = PivotOf(*uiTarget);
    if (!here || !there) return;
    // At speedMove 10 a frame of 0.02 seconds gives 0.2, a fifth of the remaining way; the clamp
    // keeps a long frame from overshooting.
    float t = std::clamp(speedMove * world().time().deltaTime, 0.0f, 1.0f);
    qb::Vec3 next = t >= 1 ? *there : qb::lerp(*here, *there, t);
    // Only the difference is added, so position may count from another origin than the canvas
    // points do.
    myRect->position.x += next.x - here->x;
    myRect->position.y += next.y - here->y;
    gameObject().setLocalScale(qb::lerp(gameObject().localScale(), qb::Vec3{0.16f, 0.16f, 0.16f}, t));
    // Shrinking steps only come near the target, so a small distance counts as arrival.
    if (qb::distance(next, *there) <= 0.01f) {
        isStart = false;
        myRect->position = {originPoint.x, originPoint.y};
        gameObject().setLocalScale(originScale);
        gameObject().setActive(false);
    }
}
