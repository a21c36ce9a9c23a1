/*
 * Forwards a component's delayed calls to its world's scheduler, which gets the component, the
 * method and the due time. The world is reached through the owning object, so nothing here may be
 * called before the component is bound to one.
 */
#include "platform/core/Component.h"

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace qb {

World& Component::world() const { return object_->world(); }

// Looking the method up when the call is scheduled makes a wrong name throw at the caller, not
// later when the call is due.
static const MethodInfo& delayedMethod(const Component& c, std::string_view method) {
    const MethodInfo* info = c.typeInfo().findMethod(method, 0);
    if (!info)
        throw std::logic_error("Method '" + std::string(method) + "' not found on " + c.typeInfo().name +
                               " (delayed calls need a named method without arguments)");
    return *info;
}

void Component::invoke(std::string_view method, float delaySeconds) {
    World& w = world();
    // Due at the current time plus the delay: at 10 s with a delay of 0.5 it is 10.5. The interval
    // 0 marks a single call.
    w.scheduler().schedule(*this, delayedMethod(*this, method), w.time().time + delaySeconds, 0);
}

void Component::invokeRepeating(std::string_view method, float delaySeconds, float intervalSeconds) {
    World& w = world();
    w.scheduler().schedule(*this, delayedMethod(*this, method), w.time().time + delaySeconds, intervalSeconds);
}

void Component::cancelInvoke(std::string_view method) { world().scheduler().cancel(*this, method); }

bool Component::isInvoking(std::string_view method) const { return world().scheduler().isPending(*this, method); }

}  // namespace qb
