#pragma once
// Every change of an object's or a component's lifecycle state, and the hook each change runs.
// The world asks for transitions here and nowhere else sets a state. A transition that is not
// legal from the current state does nothing (a second destroy, enabling an enabled component):
// hooks may ask for anything at any time, and each hook still runs at most once per change.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace qb {

class Scheduler;

class Lifecycle {
public:
    // Objects.
    // dormant → live: the object joins the scene; its components follow its activity from now on.
    static void wake(GameObject& object);
    // live → destroying, dormant → discarding; false when destruction is already under way.
    static bool requestDestroy(GameObject& object);
    // Any state but destroyed → destroyed: disables and destroys the components of an object that
    // was in the scene (hooks in component order), and cancels their delayed calls.
    static void tearDown(GameObject& object, Scheduler& scheduler);
    // destroyed → dormant: a pooled copy about to be reset and spawned again.
    static void reuse(GameObject& object);
    // Live, or live until the end of the frame: activity changes run hooks.
    static bool inScene(const GameObject& object) {
        return object.state_ == ObjectState::live || object.state_ == ObjectState::destroying;
    }

    // An object became active in the hierarchy: creates its components that are new, then enables
    // each (queued to start if never started) while the object stays active.
    static void activate(GameObject& object, std::vector<Component*>& startQueue);
    // An object became inactive: disables its enabled components.
    static void deactivate(GameObject& object);

    // Components.
    // constructed → created: onCreate.
    static void create(Component& component);
    // created → enabled, disabled → started: onEnable; then queued to start unless it has started.
    static void enable(Component& component, std::vector<Component*>& startQueue);
    // enabled → created, started → disabled: onDisable.
    static void disable(Component& component);
    // Start steps of the queue in order, including those queued while it runs: enabled → started
    // (onStart) for components whose object is active and not being destroyed.
    static void runStarts(std::vector<Component*>& startQueue);
    // Started and its object active: its fixed, every-frame and late steps run.
    static bool steps(const Component& component) {
        return component.state_ == ComponentState::started && component.object_->activeInHierarchy_;
    }
};

}  // namespace qb
