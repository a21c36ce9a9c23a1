#pragma once
// Frames the picture for the fight: on the main camera, while a level runs (and its result
// shows), the drawn view eases back by `offset` and tilts down by `pitch` from the camera's own
// place, so the squad stands in the lower half and the enemies are seen coming from far off;
// in the menu it eases back to the camera's own view, where the squad stands above the PLAY
// button. Only the picture moves: the camera itself, which the game's rules read (which units
// are on screen), keeps its place.
#include "platform/core/TypeBuilder.h"

namespace qb {
class Camera;
}

class FightFraming : public qb::Component {
    QB_COMPONENT(FightFraming)
public:
    qb::Vec3 offset{0, 0, 0};  // world units added to the drawn eye in the fight
    float pitch = 0;           // degrees the drawn view turns down, about the camera's right
    float seconds = 0.6f;      // how long the change of framing takes

    static void describe(qb::TypeBuilder<FightFraming>& t);
    void onLateUpdate() override;

    // How far the picture has moved towards the fight's framing, 0..1.
    float Blend() const { return myBlend; }

private:
    float myBlend = 0;
};
