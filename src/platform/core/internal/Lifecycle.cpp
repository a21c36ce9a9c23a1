#include "platform/core/internal/Lifecycle.h"

#include "platform/core/Scheduler.h"

namespace qb {

void Lifecycle::wake(GameObject& object) {
    if (object.state_ == ObjectState::dormant) object.state_ = ObjectState::live;
}

bool Lifecycle::requestDestroy(GameObject& object) {
    switch (object.state_) {
        case ObjectState::dormant:
            object.state_ = ObjectState::discarding;
            return true;
        case ObjectState::live:
            object.state_ = ObjectState::destroying;
            return true;
        default:
            return false;
    }
}

void Lifecycle::tearDown(GameObject& object, Scheduler& scheduler) {
    if (object.state_ == ObjectState::destroyed) return;
    const bool ranHooks = inScene(object);
    // Destroyed before the hooks run, so that nothing they do to the object brings it back.
    object.state_ = ObjectState::destroyed;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!ranHooks) {
            c.state_ = ComponentState::destroyed;
            continue;
        }
        disable(c);
        const bool created = c.state_ != ComponentState::constructed;
        c.state_ = ComponentState::destroyed;
        if (created) c.onDestroy();
        scheduler.cancelAll(c);
    }
}

void Lifecycle::reuse(GameObject& object) {
    if (object.state_ == ObjectState::destroyed) object.state_ = ObjectState::dormant;
}

void Lifecycle::activate(GameObject& object, std::vector<Component*>& startQueue) {
    // By index: hooks may add components, which come to life in registration if still active.
    for (size_t i = 0; i < object.components_.size(); ++i) create(*object.components_[i]);
    for (size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy_) break;  // a creation or enabling step switched it off again
        enable(*object.components_[i], startQueue);
    }
}

void Lifecycle::deactivate(GameObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) disable(*object.components_[i]);
}

void Lifecycle::create(Component& c) {
    if (c.state_ != ComponentState::constructed) return;
    c.state_ = ComponentState::created;
    c.onCreate();
}

void Lifecycle::enable(Component& c, std::vector<Component*>& startQueue) {
    if (c.state_ == ComponentState::created || c.state_ == ComponentState::disabled) {
        c.state_ = c.state_ == ComponentState::created ? ComponentState::enabled : ComponentState::started;
        c.onEnable();
    }
    // After the hook, which may have switched the object off and on again and queued it already.
    bool unstarted = c.state_ == ComponentState::created || c.state_ == ComponentState::enabled;
    if (unstarted && !c.inStartQueue_) {
        c.inStartQueue_ = true;
        startQueue.push_back(&c);
    }
}

void Lifecycle::disable(Component& c) {
    if (c.state_ == ComponentState::enabled) {
        c.state_ = ComponentState::created;
    } else if (c.state_ == ComponentState::started) {
        c.state_ = ComponentState::disabled;
    } else {
        return;
    }
    c.onDisable();
}

void Lifecycle::runStarts(std::vector<Component*>& startQueue) {
    // Start steps may bring more components to life; those start in the same pass.
    for (size_t i = 0; i < startQueue.size(); ++i) {
        Component& c = *startQueue[i];
        c.inStartQueue_ = false;
        if (c.state_ != ComponentState::enabled) continue;  // started already, or disabled: queued again when enabled
        if (c.object_->isPendingDestroy() || !c.object_->activeInHierarchy_) continue;
        c.state_ = ComponentState::started;
        c.onStart();
    }
    startQueue.clear();
}

}  // namespace qb
