#pragma once
// Scrolls the texture of its textured element endlessly along one axis. The offset is kept in
// [0, 1): the texture repeats, so the picture is the same, and precision is not lost over time.
#include "platform/core/TypeBuilder.h"

namespace qb {
class TexturedImage;
}

class RunBGStar : public qb::Component {
    QB_COMPONENT(RunBGStar)
public:
    float speedMove = 0.1f;
    bool isMoveX = false;
    qb::Ref<qb::TexturedImage> myImage;

    static void describe(qb::TypeBuilder<RunBGStar>& t);
    void onStart() override;
    void onUpdate() override;

    // `offset` moved by `step` and brought back into [0, 1).
    static float Advance(float offset, float step);
};
