#pragma once
// Collision volumes on objects (sphere, box, capsule; trigger or solid) and the body that moves
// them. The volume's layer is its object's layer.
#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsTypes.h"

namespace qb {

class Body;
class PhysicsSystem;

class Volume : public Component {
    QB_COMPONENT(Volume)
public:
    bool isTrigger = false;
    Vec3 center{};

    static void describe(TypeBuilder<Volume>& t) {
        t.field("isTrigger", &Volume::isTrigger);
        t.field("center", &Volume::center);
    }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onPrewarm() override;

    // The body that carries this volume: the nearest one on the object or its ancestors.
    Body* body() const;
    VolumeId id() const { return id_; }
    virtual VolumeDesc describeShape() const { return {}; }

    Volume() = default;
    Volume(const Volume& other) : Component(other), isTrigger(other.isTrigger), center(other.center) {}

protected:
    friend class PhysicsSystem;
    VolumeId id_{};
};

class SphereVolume : public Volume {
    QB_COMPONENT(SphereVolume)
public:
    float radius = 0.5f;
    static void describe(TypeBuilder<SphereVolume>& t) {
        t.inherit<Volume>();
        t.field("radius", &SphereVolume::radius);
    }
    void checkLoaded() override {
        if (!(radius >= 0)) throw FieldError("radius: must not be negative");
    }
    VolumeDesc describeShape() const override;
};

class BoxVolume : public Volume {
    QB_COMPONENT(BoxVolume)
public:
    Vec3 size{1, 1, 1};
    static void describe(TypeBuilder<BoxVolume>& t) {
        t.inherit<Volume>();
        t.field("size", &BoxVolume::size);
    }
    void checkLoaded() override {
        if (!(size.x >= 0 && size.y >= 0 && size.z >= 0)) throw FieldError("size: must not be negative");
    }
    VolumeDesc describeShape() const override;
};

class CapsuleVolume : public Volume {
    QB_COMPONENT(CapsuleVolume)
public:
    float radius = 0.5f;
    float height = 2;
    static void describe(TypeBuilder<CapsuleVolume>& t) {
        t.inherit<Volume>();
        t.field("radius", &CapsuleVolume::radius);
        t.field("height", &CapsuleVolume::height);
    }
    void checkLoaded() override {
        if (!(radius >= 0)) throw FieldError("radius: must not be negative");
        if (!(height >= 0)) throw FieldError("height: must not be negative");
    }
    VolumeDesc describeShape() const override;
};

// A physics body: gravity and forces move it unless it is kinematic; code may move it anyway.
class Body : public Component {
    QB_COMPONENT(Body)
public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1;

    static void describe(TypeBuilder<Body>& t) {
        t.field("isKinematic", &Body::isKinematic);
        t.field("useGravity", &Body::useGravity);
        t.field("mass", &Body::mass);
    }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onPrewarm() override;

    void setKinematic(bool kinematic);
    // A continuous force, applied over the next physics step.
    void addForce(Vec3 force);
    BodyId id() const { return id_; }

    Body() = default;
    Body(const Body& other)
        : Component(other), isKinematic(other.isKinematic), useGravity(other.useGravity), mass(other.mass) {}

private:
    friend class PhysicsSystem;
    BodyId id_{};
};

}  // namespace qb
