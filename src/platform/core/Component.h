#pragma once
// Base of every behaviour attached to a game object. The world calls the hooks below in the
// order created, enabled, started, (fixed/every-frame/late steps), disabled, destroyed.
#include <cstdint>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"

namespace qb {

class GameObject;
class World;
class Volume;

// Where a component is in its life (the diagram is in docs/architecture.md).
enum class ComponentState : uint8_t {
    constructed,  // not created yet: its object has not been in the scene and active
    created,      // onCreate ran; not enabled (its object is inactive) and not started
    enabled,      // onEnable ran; waits for its start step
    started,      // onStart ran and enabled: its steps run
    disabled,     // started, then disabled: no steps until enabled again
    destroyed,    // its object was destroyed (onDestroy ran if it had been created)
};

class Component {
public:
    Component() = default;
    // Copies carry the field values only; the copy is bound to its own object by the world.
    Component(const Component&) {}
    virtual ~Component() = default;

    virtual const TypeInfo& typeInfo() const = 0;

    GameObject& gameObject() const { return *object_; }
    World& world() const;
    // Active in hierarchy: the owning object and all its ancestors are active (defined with
    // GameObject, which every caller includes).
    inline bool isActive() const;
    ComponentState state() const { return state_; }

    // Delayed calls by method name, in scaled seconds. They survive deactivation and die with the object.
    void invoke(std::string_view method, float delaySeconds);
    void invokeRepeating(std::string_view method, float delaySeconds, float intervalSeconds);
    void cancelInvoke(std::string_view method);
    bool isInvoking(std::string_view method) const;

    // Hooks called by the world. Public so the type descriptor can see which ones a type overrides.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onFixedUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onTriggerEnter(Volume& /*other*/) {}
    virtual void onCollisionEnter(Volume& /*other*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    // Called by loaders once every field of the file is set; throws FieldError("field: problem")
    // for data that cannot work (for example an animation event naming an unknown method).
    virtual void checkLoaded() {}
    // Called on each copy World::prewarm makes for a pool, dormant: makes ready what the copy will
    // use when it comes to life (a sound's clip, a state machine, room in the systems' lists), so
    // that its first life allocates nothing.
    virtual void onPrewarm() {}

protected:
    // Like the copy: a type's own assignment sets its fields and leaves the binding alone (a type
    // that recopies by assignment, see TypeBuilder's recopy).
    Component& operator=(const Component&) { return *this; }

private:
    friend class World;
    friend class GameObject;
    friend class Lifecycle;
    GameObject* object_ = nullptr;
    // Changed by Lifecycle only.
    ComponentState state_ = ComponentState::constructed;
    bool inStartQueue_ = false;  // listed in the world's start queue (not a state: the entry may be stale)
    // When the world last listed the component (World::enlist): its lists of components and of
    // steps hold them in this order, so the end of a frame finds a dying one by halving.
    uint64_t enlisted_ = 0;
};

}  // namespace qb
