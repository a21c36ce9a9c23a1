#pragma once
// Whether an object can be seen by a camera of its world (used, for one, to keep off-screen
// units quiet).
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace qb {

class Camera;

// The portrait screen (width / height) that scenes are framed for.
inline constexpr float kReferenceAspect = 720.0f / 1280.0f;

// View and projection of a camera for a screen of the given aspect ratio (width / height). The
// camera's vertical field of view holds down to the reference aspect; a narrower screen keeps the
// reference's horizontal view instead.
Mat4 cameraView(const Camera& camera);
// The view the picture is drawn with: the camera's own, moved and tilted by its drawn framing.
Mat4 cameraDrawnView(const Camera& camera);
// Where the drawn view's eye is.
Vec3 cameraDrawnPosition(const Camera& camera);
Mat4 cameraProjection(const Camera& camera, float aspect);

// True when a sphere around the object (its largest scale as radius) meets the reference view
// (aspect 720:1280) of any active camera, the part of the scene that every screen shows; so what
// the game decides by it does not depend on the window's shape.
bool isVisibleToAnyCamera(const GameObject& object);

}  // namespace qb
