#pragma once
// Plain value types shared by the physics space and its callers: ids, volume descriptions, events.
#include <cstdint>

#include "platform/math/Math.h"

namespace qb {

// A volume in a PhysicsSpace: slot index plus generation, so an id kept after remove() goes stale.
struct VolumeId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool isNone() const { return index == UINT32_MAX; }
    friend bool operator==(VolumeId a, VolumeId b) = default;
};

// A body in a PhysicsSpace; the default value means "no body".
struct BodyId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool isNone() const { return index == UINT32_MAX; }
    friend bool operator==(BodyId a, BodyId b) = default;
};

enum class ShapeKind : uint8_t { sphere, box, capsule };

// What a volume is. Sizes are in the owner's local space; the pose's scale multiplies them.
struct VolumeDesc {
    ShapeKind shape = ShapeKind::sphere;
    Vec3 center{};                       // offset from the owner's origin, in local space
    float radius = 0.5f;                 // sphere and capsule
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float height = 2.0f;                 // capsule: full length along local y, caps included
    bool trigger = false;                // triggers report overlaps but never push bodies
    uint8_t layer = 0;                   // 0..31
    uint64_t userValue = 0;              // the caller's own key, handed back untouched
    BodyId body{};                       // volumes of one body never pair with each other
    bool active = true;
};

// A pair that started to overlap during the last step; `a` has the lower slot index.
struct ContactEvent {
    VolumeId a;
    VolumeId b;
    bool isTrigger = false;  // either volume is a trigger
    friend bool operator==(const ContactEvent&, const ContactEvent&) = default;
};

}  // namespace qb
