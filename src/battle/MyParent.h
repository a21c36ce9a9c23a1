#pragma once
// On a unit's body volume: the root object of the unit that owns the volume.
#include "platform/core/TypeBuilder.h"

class MyParent : public qb::Component {
    QB_COMPONENT(MyParent)
public:
    qb::ObjectRef myParent;
    static void describe(qb::TypeBuilder<MyParent>& t) { t.field("myParent", &MyParent::myParent); }
};
