#pragma once
// Lets a control or an animation event show or hide an object by name: `SetActive true|false`.
#include "platform/core/GameObject.h"
#include "platform/core/TypeBuilder.h"

namespace qb {

class ActiveSwitch : public Component {
    QB_COMPONENT(ActiveSwitch)
public:
    static void describe(TypeBuilder<ActiveSwitch>& t) { t.method("SetActive", &ActiveSwitch::SetActive); }
    void SetActive(bool active) { gameObject().setActive(active); }
};

}  // namespace qb
