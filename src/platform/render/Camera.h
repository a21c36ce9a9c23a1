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

    static void describe(TypeBuilder<Camera>& t) {
        t.drawn();
        t.field("isMain", &Camera::isMain);
        t.field("fieldOfView", &Camera::fieldOfView);
        t.field("nearPlane", &Camera::nearPlane);
        t.field("farPlane", &Camera::farPlane);
        t.field("clearColor", &Camera::clearColor);
    }

    // The first active main camera of the world, if any.
    static Camera* main(const World& world);
};

}  // namespace qb
