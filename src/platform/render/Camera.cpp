/*
 * Finds the world's drawing camera by searching for an active one flagged isMain.
 */
#include "platform/render/Camera.h"

#include "platform/core/World.h"

namespace qb {

Camera* Camera::main(const World& world) {
    return world.findComponentIf<Camera>([](const Camera& c) { return c.isMain && c.isActive(); });
}

}  // namespace qb
