#pragma once
// Brings its object in front of its siblings each time it is activated: of two dialogs open at
// once, the one opened last is drawn whole in front and takes the pointer first, and the other
// is still there, behind it, when it closes.
#include "platform/core/TypeBuilder.h"

namespace qb {

class BringToFront : public Component {
    QB_COMPONENT(BringToFront)
public:
    static void describe(TypeBuilder<BringToFront>&) {}
    void onEnable() override { gameObject().setAsLastSibling(); }
};

}  // namespace qb
