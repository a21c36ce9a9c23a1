#include "platform/render/Visibility.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"

namespace qb {

namespace {

Mat4 viewFrom(Vec3 eye, Quat r) {
    // Scenes are laid out with +x to the right of a camera looking along +z (a left-handed
    // world); lookAt is right-handed, so mirror x in view space. Nothing culls back faces.
    Mat4 mirror;
    mirror.m[0] = -1;
    return mirror * Mat4::lookAt(eye, eye + r * Vec3{0, 0, 1}, r * Vec3{0, 1, 0});
}

}  // namespace

Mat4 cameraView(const Camera& camera) {
    const GameObject& o = camera.gameObject();
    return viewFrom(o.position(), o.rotation());
}

Vec3 cameraDrawnPosition(const Camera& camera) { return camera.gameObject().position() + camera.drawnOffset; }

Mat4 cameraDrawnView(const Camera& camera) {
    // A positive pitch about the camera's own right (+x) axis turns its forward down.
    Quat tilt = Quat::axisAngle({1, 0, 0}, camera.drawnPitch * kDegToRad);
    return viewFrom(cameraDrawnPosition(camera), camera.gameObject().rotation() * tilt);
}

Mat4 cameraProjection(const Camera& camera, float aspect) {
    float fieldOfView = camera.fieldOfView * kDegToRad;
    // A screen narrower than the portrait reference widens the view upwards and downwards, so the
    // width the scene was framed for stays in sight; a wider one shows more at the sides.
    if (aspect > 0 && aspect < kReferenceAspect)
        fieldOfView = 2 * std::atan(std::tan(fieldOfView * 0.5f) * (kReferenceAspect / aspect));
    return Mat4::perspective(fieldOfView, aspect, camera.nearPlane, camera.farPlane);
}

bool isVisibleToAnyCamera(const GameObject& object) {
    Vec3 s = object.lossyScale();
    float radius = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    for (Camera* camera : object.world().findComponents<Camera>()) {
        if (!camera->isActive()) continue;
        Frustum f = Frustum::fromViewProjection(cameraProjection(*camera, kReferenceAspect) * cameraView(*camera));
        if (f.intersectsSphere(object.position(), radius)) return true;
    }
    return false;
}

}  // namespace qb
