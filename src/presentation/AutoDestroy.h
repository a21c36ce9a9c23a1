#pragma once
// Destroys its object a time after it is asked to; the countdown can be called off.
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"

class AutoDestroy : public qb::Component {
    QB_COMPONENT(AutoDestroy)
public:
    static void describe(qb::TypeBuilder<AutoDestroy>& t) {
        t.method("CallStart", &AutoDestroy::CallStart);
        t.method("StopDestroy", &AutoDestroy::StopDestroy);
        t.method("DestroyMe", &AutoDestroy::DestroyMe);
    }
    // Earlier pending calls stay: two starts leave two calls, and the earlier one wins.
    void CallStart(float timeDestroy) { invoke("DestroyMe", timeDestroy); }
    void StopDestroy() { cancelInvoke("DestroyMe"); }

private:
    void DestroyMe() { world().destroy(gameObject()); }
};
