/*
 * Ties the volume and body components to the world's physics space, carrying poses in and contacts
 * out. Enabling a component registers it the first time and stores the id it gets, so a non-empty
 * id means registered. Disabling a volume leaves it registered but inactive; destroying it gives
 * up the slot. The system keeps its own lists beside the space, so attaching and detaching must
 * change both. A step pushes bodies, then volumes, steps, writes bodies back and only then calls
 * handlers, which thus see the moved objects.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cstring>

#include "platform/physics/Volume.h"

namespace qb {

PhysicsSystem& PhysicsSystem::of(World& world) {
    if (PhysicsSystem* system = world.system<PhysicsSystem>()) return *system;
    return world.addSystem(std::make_unique<PhysicsSystem>());
}

// ---- components ----

Body* Volume::body() const {
    // The nearest body wins: the search starts at the volume's own object and climbs, so a body on
    // a child hides one further up.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (Body* b = o->getComponent<Body>()) return b;
    return nullptr;
}

void Volume::onEnable() { PhysicsSystem::of(world()).attach(*this); }
void Volume::onDisable() { PhysicsSystem::of(world()).setActive(*this, false); }
void Volume::onDestroy() { PhysicsSystem::of(world()).detach(*this); }
void Volume::onPrewarm() {
    // Looks the system up without of(), so prewarming alone does not create one.
    if (auto* physics = world().system<PhysicsSystem>()) physics->expectPooled(1, 0);
}

VolumeDesc SphereVolume::describeShape() const {
    VolumeDesc d;
    d.shape = ShapeKind::sphere;
    d.radius = radius;
    return d;
}

VolumeDesc BoxVolume::describeShape() const {
    VolumeDesc d;
    d.shape = ShapeKind::box;
    // `size` holds full edge lengths: a size of (2, 4, 6) gives half extents of (1, 2, 3).
    d.halfExtents = size * 0.5f;
    return d;
}

VolumeDesc CapsuleVolume::describeShape() const {
    VolumeDesc d;
    d.shape = ShapeKind::capsule;
    d.radius = radius;
    d.height = height;
    return d;
}

void Body::onEnable() { PhysicsSystem::of(world()).attach(*this); }
void Body::onDisable() {}
void Body::onDestroy() { PhysicsSystem::of(world()).detach(*this); }
void Body::onPrewarm() {
    if (auto* physics = world().system<PhysicsSystem>()) physics->expectPooled(0, 1);
}

void Body::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    // Before registration only the field changes; attach() hands it to the space later.
    if (!id_.isNone()) PhysicsSystem::of(world()).setKinematic(*this, kinematic);
}

void Body::addForce(Vec3 force) {
    // A force given before the body is registered is dropped, not kept for later.
    if (!id_.isNone()) PhysicsSystem::of(world()).space().addForce(id_, force);
}

// ---- system ----

void PhysicsSystem::expectPooled(size_t volumes, size_t bodies) {
    pooledVolumes_ += volumes;
    pooledBodies_ += bodies;
    const size_t v = volumes_.size() + pooledVolumes_, b = bodies_.size() + pooledBodies_;
    space_.reserve(v, b);
    // At least doubles, so that prewarming copies one by one does not reallocate each time: with
    // capacity 100 and 101 needed, it reserves 200.
    if (v > volumes_.capacity()) volumes_.reserve(std::max(v, 2 * volumes_.capacity()));
    if (b > bodies_.capacity()) bodies_.reserve(std::max(b, 2 * bodies_.capacity()));
    if (space_.pairRoom() > events_.capacity()) events_.reserve(space_.pairRoom());
}

// Registers once, but hands over the kinematic flag, gravity flag and mass on every enable, so
// changes made to those fields meanwhile take effect then.
void PhysicsSystem::attach(Body& body) {
    if (body.id_.isNone()) {
        body.id_ = space_.addBody(body.gameObject().position());
        bodies_.push_back({&body, &body.gameObject(), body.id_});
    }
    space_.setKinematic(body.id_, body.isKinematic);
    space_.setUseGravity(body.id_, body.useGravity);
    space_.setMass(body.id_, body.mass);
}

void PhysicsSystem::detach(Body& body) {
    if (body.id_.isNone()) return;
    space_.removeBody(body.id_);
    body.id_ = {};
    std::erase_if(bodies_, [&body](const BodyEntry& e) { return e.body == &body; });
}

void PhysicsSystem::setKinematic(Body& body, bool kinematic) { space_.setKinematic(body.id_, kinematic); }

// Shape, centre, trigger flag, layer and body are read at the first attach only; a later enable
// just reactivates the volume under its old id.
void PhysicsSystem::attach(Volume& volume) {
    if (volume.id_.isNone()) {
        VolumeDesc desc = volume.describeShape();
        desc.center = volume.center;
        desc.trigger = volume.isTrigger;
        desc.layer = static_cast<uint8_t>(volume.gameObject().layer());
        // fixedStep() casts this back to a Volume pointer, so the component must keep its address
        // until it is detached.
        desc.userValue = reinterpret_cast<uint64_t>(&volume);
        Body* body = volume.body();
        if (body) {
            // A volume may be enabled before its body. Without an id to name, it would be added as
            // a static volume; the body's own onEnable() then finds the id set and adds nothing
            // twice.
            if (body->id_.isNone()) attach(*body);
            desc.body = body->id_;
        }
        GameObject& o = volume.gameObject();
        volume.id_ = space_.add(desc);
        space_.setPose(volume.id_, o.position(), o.rotation(), o.lossyScale());
        volumes_.push_back({&volume, &o, volume.id_});
        if (events_.capacity() < space_.pairRoom()) events_.reserve(space_.pairRoom());
    }
    space_.setActive(volume.id_, true);
}

void PhysicsSystem::setActive(Volume& volume, bool active) {
    if (!volume.id_.isNone()) space_.setActive(volume.id_, active);
}

void PhysicsSystem::detach(Volume& volume) {
    if (volume.id_.isNone()) return;
    space_.remove(volume.id_);
    volume.id_ = {};
    std::erase_if(volumes_, [&volume](const VolumeEntry& e) { return e.volume == &volume; });
}

void PhysicsSystem::deliver(Volume& self, Volume& other, bool trigger) {
    auto notify = [&](GameObject& target) {
        const auto& components = target.components();
        // Walks by index and rereads the size, since a handler may add components to the object
        // while it is being notified.
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (trigger)
                c->onTriggerEnter(other);
            else
                c->onCollisionEnter(other);
        }
    };
    notify(self.gameObject());
    Body* body = self.body();
    // With the body on the volume's own object, a second notify would call the same components
    // twice.
    if (body && &body->gameObject() != &self.gameObject()) notify(body->gameObject());
}

namespace {
// The objects of a step's lists lie all over the heap: asking for the transform of the object a
// few entries ahead keeps the walk from waiting on memory at every entry.
constexpr size_t kAhead = 8;
inline void prefetchObject(const void* object) {
    __builtin_prefetch(object);
    __builtin_prefetch(static_cast<const char*>(object) + 64);
}
}  // namespace

void PhysicsSystem::fixedStep(World&, float dt) {
    const size_t bodyCount = bodies_.size(), volumeCount = volumes_.size();
    for (size_t k = 0; k < bodyCount; ++k) {
        if (k + kAhead < bodyCount) prefetchObject(bodies_[k + kAhead].object);
        BodyEntry& b = bodies_[k];
        // Worked out afresh for inactive objects too, so a `pushed` left from an earlier step is
        // not trusted. An object with a parent gets false, because its world position also depends
        // on that parent.
        b.pushedRoot = b.object->activeInHierarchy() && !b.object->parent();
        if (!b.object->activeInHierarchy()) continue;
        b.pushed = b.object->position();
        space_.setBodyPosition(b.id, b.pushed);
    }
    for (size_t k = 0; k < volumeCount; ++k) {
        if (k + kAhead < volumeCount) prefetchObject(volumes_[k + kAhead].object);
        VolumeEntry& v = volumes_[k];
        if (!v.object->activeInHierarchy()) continue;
        // Most volumes stand still from one step to the next: an object placed as when its pose
        // was pushed, in a space that still holds that pose, has nothing to push.
        const uint64_t version = v.object->poseVersion();
        if (version == v.pushedVersion && space_.holdsPose(v.id)) continue;
        const GameObject::WorldPose pose = v.object->worldPose();
        space_.setPose(v.id, pose.position, pose.rotation, pose.scale);
        v.pushedVersion = version;
    }
    space_.step(dt);
    // A root's world position is its own: a body the step left where it was pushed would be
    // written back to the same bits, which changes nothing, so its object is not looked at.
    for (size_t k = 0; k < bodyCount; ++k) {
        const BodyEntry& b = bodies_[k];
        const Vec3 now = space_.bodyPosition(b.id);
        // Compares bits, not values: 0 and -0 count as different, and a NaN with the same bits
        // counts as unmoved.
        if (b.pushedRoot && std::memcmp(&now, &b.pushed, sizeof now) == 0) continue;
        // For a kinematic body the object is the source of the position, so nothing flows back.
        if (!b.object->activeInHierarchy() || b.body->isKinematic) continue;
        b.object->setPosition(now);
    }
    // Copy: handlers may add or remove volumes.
    events_.assign(space_.enterEvents().begin(), space_.enterEvents().end());
    for (const ContactEvent& e : events_) {
        auto* a = reinterpret_cast<Volume*>(space_.userValue(e.a));
        auto* b = reinterpret_cast<Volume*>(space_.userValue(e.b));
        // A volume removed by an earlier handler has a stale id, for which the space returns the
        // default 0.
        if (!a || !b) continue;
        if (a->isActive() && b->isActive()) deliver(*a, *b, e.isTrigger);
        // Tested again because the first delivery may have disabled either volume.
        if (a->isActive() && b->isActive()) deliver(*b, *a, e.isTrigger);
    }
}

}  // namespace qb
