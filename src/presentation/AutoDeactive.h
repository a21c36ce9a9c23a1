#pragma once
// Deactivates its object a fixed time after each activation.
#include "platform/core/TypeBuilder.h"

class AutoDeactive : public qb::Component {
    QB_COMPONENT(AutoDeactive)
public:
    float timeAuto = 1;
    bool runOnStart = false;

    static void describe(qb::TypeBuilder<AutoDeactive>& t) {
        t.field("timeAuto", &AutoDeactive::timeAuto);
        t.field("runOnStart", &AutoDeactive::runOnStart);
        t.method("DeactiveMe", &AutoDeactive::DeactiveMe);
    }
    // Earlier pending calls stay: a quick re-activation leaves two.
    void onEnable() override {
        if (runOnStart) invoke("DeactiveMe", timeAuto);
    }
    void DeactiveMe() { gameObject().setActive(false); }
};
