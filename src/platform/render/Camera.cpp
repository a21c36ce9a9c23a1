#include "platform/render/Camera.h"

#include "platform/core/World.h"

namespace qb {

Camera* Camera::main(const World& world) {
    for (Camera* c : world.findComponents<Camera>())
        if (c->isMain && c->isActive()) return c;
    return nullptr;
}

}  // namespace qb
