#pragma once
// Frames the picture for the fight: on the main camera, while a level runs (and its result
// shows), the drawn view eases back by `offset` and tilts by `pitch` from the camera's own
// place, so the squad stands in the lower half and the enemies are seen coming from far off;
// in the menu it eases back to the camera's own view, where the squad stands above the PLAY
// button.
//
// Through the fight the picture follows the whole living squad, not the one hero the camera
// follows: the front-most hero keeps the height on screen the squad's lead had at the start and
// the squad's middle keeps its place across; when the squad spreads wider or deeper than the
// lower part of the screen holds, the view pulls back (up to `maxPullBack`) along the line from
// that hero to the eye, so it keeps its place and the rest gather towards it.
// Enemies near the squad (within `watchRadius` of a hero), such as a wave coming in from the
// sides, are brought into the picture too, by pulling back and turning towards them, as far as
// that keeps the whole squad in its part of the screen. Every move eases over `followSeconds`.
// Each screen is framed as it draws the view: a landscape one sees more across and pulls back
// less; one narrower than the portrait reference sees more up and down, and turns up so the
// squad stands as low on it as on the reference.
// Only the picture moves: the camera itself, which the game's rules read (which units are on
// screen), keeps its place.
#include <span>
#include <vector>

#include "platform/core/TypeBuilder.h"

namespace qb {
class Camera;
class Canvas;
}  // namespace qb

class FightFraming : public qb::Component {
    QB_COMPONENT(FightFraming)
public:
    qb::Vec3 offset{0, 0, 0};    // world units added to the drawn eye in the fight
    float pitch = 0;             // degrees the drawn view turns, about the camera's right
    float seconds = 0.6f;        // how long the change of framing takes
    float followSeconds = 0.4f;  // how quickly the picture catches up with the squad
    // The part of the screen the squad is held in: its lowest height and its margin at the
    // sides, in fractions of the portrait reference's height and width (a narrower screen sees as
    // much across and more up and down, a wider one as much up and down and more across).
    float squadBottom = 0.12f;
    float squadSide = 0.08f;
    float maxPullBack = 8;   // world units the view may move back
    float watchRadius = 11;  // enemies this near a hero are framed with the squad

    static void describe(qb::TypeBuilder<FightFraming>& t);
    void onLateUpdate() override;

    // How far the picture has moved towards the fight's framing, 0..1.
    float Blend() const { return myBlend; }
    // How far the picture has moved back, in world units (eased).
    float PullBack() const { return myPull; }

private:
    // The view's axes in the fight, from the camera's turn and the pitch.
    struct Axes {
        qb::Vec3 forward, up, right;
    };
    Axes FightAxes(const qb::Camera& camera) const;
    // The living squad's middle across and its front-most hero's depth; false with none living.
    bool SquadAt(float& middle, float& front) const;
    // For an eye framing the squad with no pull-back, on a screen of the given shape (width over
    // height): the least pull-back and the turn across (along the view's right) that hold every living hero in its part
    // of the screen and, as far as that allows, the enemies near the squad too.
    void GatherNearEnemies();
    void Fit(const qb::Camera& camera, const Axes& axes, float aspect, qb::Vec3 eye,
             std::span<const qb::Vec3> nearEnemies, float& pull, float& across) const;

    float myBlend = 0;
    bool myFraming = false;  // following a fight's squad, from the camera's place at its start
    qb::Vec3 myHome{};       // the camera's own place as the fight began
    float myHomeMiddle = 0, myHomeFront = 0;
    qb::Vec3 myShift{};         // eased: how far the picture's eye has moved with the squad
    float myPull = 0;           // eased pull-back
    float myTilt = 0;           // degrees the view turns up further on a screen narrower than the reference
    qb::Vec3 myBack{0, 0, -1};  // the way the eye pulls back
    float myHomeBelow = 0;      // radians the front-most hero stood below the view's axis at the start
    bool myCaughtUp = true;     // the eased follow has run every frame since the fight's framing began
    qb::Ref<qb::Canvas> myCanvas;
    std::vector<qb::Vec3> myNearEnemies;  // this frame's, kept for its room
};
