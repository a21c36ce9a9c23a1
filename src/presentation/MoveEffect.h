#pragma once
// Flies a user-interface element to a target element while shrinking it, then puts it back and
// hides it. Positions are the elements' pivot points in canvas units.
#include <optional>

#include "platform/core/TypeBuilder.h"

namespace qb {
class UiRect;
}

class MoveEffect : public qb::Component {
    QB_COMPONENT(MoveEffect)
public:
    qb::Ref<qb::UiRect> uiTarget;
    float speedMove = 10;
    qb::Ref<qb::UiRect> myRect;
    qb::Vec3 originPoint{};
    qb::Vec3 originScale{};
    bool isStart = false;

    static void describe(qb::TypeBuilder<MoveEffect>& t);
    void onStart() override;
    void onUpdate() override;
    void CallStart();

    // Where an element's pivot sits on the canvas (z is 0), or nothing off a canvas.
    static std::optional<qb::Vec3> PivotOf(const qb::UiRect& rect);
};
