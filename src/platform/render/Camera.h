#pragma once
// A camera looking along its object's forward (+z) axis; the main one draws the scene.
#include "platform/core/TypeBuilder.h"

namespace qb {

class Camera : public Component {
    QB_COMPONENT(Camera)
public:
    bool isMain = true;
    float fieldOfView = 50;  // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 400;
    Color clearColor{0.55f, 0.78f, 0.95f, 1};
    // Distance fog: from fogStart to fogEnd metres away the drawn surfaces fade into the clear
    // colour, so the far field reads as far. fogEnd <= fogStart draws no fog.
    float fogStart = 0;
    float fogEnd = 0;

    // How the picture is framed, apart from where the camera stands: the drawn view is moved by
    // drawnOffset (world units) and tilted down by drawnPitch (degrees) from the camera's own.
    // Set at run time by what frames the picture; what the game decides by the camera (which
    // units are on screen) reads the camera's own view, never these.
    Vec3 drawnOffset{};
    float drawnPitch = 0;

    static void describe(TypeBuilder<Camera>& t) {
        t.drawn();
        t.field("isMain", &Camera::isMain);
        t.field("fieldOfView", &Camera::fieldOfView);
        t.field("nearPlane", &Camera::nearPlane);
        t.field("farPlane", &Camera::farPlane);
        t.field("clearColor", &Camera::clearColor);
        t.field("fogStart", &Camera::fogStart);
        t.field("fogEnd", &Camera::fogEnd);
        t.field("drawnOffset", &Camera::drawnOffset, FieldAccess::runtime);
        t.field("drawnPitch", &Camera::drawnPitch, FieldAccess::runtime);
    }

    // The first active main camera of the world, if any.
    static Camera* main(const World& world);
};

}  // namespace qb
