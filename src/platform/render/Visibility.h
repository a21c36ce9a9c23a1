#pragma once
// Whether an object can be seen by a camera of its world (used, for one, to keep off-screen
// units quiet).
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace qb {

class Camera;

// View and projection of a camera for a screen of the given aspect ratio (width / height).
Mat4 cameraView(const Camera& camera);
Mat4 cameraProjection(const Camera& camera, float aspect);

// True when a sphere around the object (its largest scale as radius) meets the view of any
// active camera; the portrait reference aspect 720:1280 is assumed.
bool isVisibleToAnyCamera(const GameObject& object);

}  // namespace qb
