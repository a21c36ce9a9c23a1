#pragma once
// Runs the world's physics space at the fixed step: pushes the poses of active volumes, steps,
// writes moved bodies back to their objects and delivers enter events to the components of both
// objects and of their bodies' objects, with the other volume as argument.
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/PhysicsSpace.h"

namespace qb {

class Body;
class Volume;

class PhysicsSystem : public WorldSystem {
public:
    PhysicsSystem() = default;
    void fixedStep(World& world, float dt) override;

    PhysicsSpace& space() { return space_; }

    // Called by the components.
    void attach(Volume& volume);
    void setActive(Volume& volume, bool active);
    void detach(Volume& volume);
    void attach(Body& body);
    void detach(Body& body);
    void setKinematic(Body& body, bool kinematic);
    // Pooled copies that may come to life later: room for them in every list now.
    void expectPooled(size_t volumes, size_t bodies);

    static PhysicsSystem& of(World& world);

private:
    void deliver(Volume& self, Volume& other, bool trigger);

    // The object and id beside each component, so the fixed step reads no component memory.
    struct VolumeEntry {
        Volume* volume;
        GameObject* object;
        VolumeId id;
        // The object's pose version when its pose was last pushed (0: never).
        uint64_t pushedVersion = 0;
    };
    struct BodyEntry {
        Body* body;
        GameObject* object;
        BodyId id;
        // Set by the step's push: the object was an active root at `pushed`, so a body still there
        // after the step has nothing to write back.
        bool pushedRoot = false;
        Vec3 pushed{};
    };

    PhysicsSpace space_;
    std::vector<VolumeEntry> volumes_;
    std::vector<BodyEntry> bodies_;
    std::vector<ContactEvent> events_;             // this step's enter events; handlers may change the space's list
    size_t pooledVolumes_ = 0, pooledBodies_ = 0;  // made for pools so far
};

}  // namespace qb
