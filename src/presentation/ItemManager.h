#pragma once
// A physics-driven loot object: pushed down every physics step, it plays its sound (through
// PlayAudio, so the sound switch applies) whenever it hits an object tagged "OnRoad".
#include "platform/core/TypeBuilder.h"

namespace qb {
class Body;
}

class ItemManager : public qb::Component {
    QB_COMPONENT(ItemManager)
public:
    int itemScore = 10;
    bool isCoins = false;
    qb::Ref<qb::Body> myRigid;
    float addFore = 200;

    static void describe(qb::TypeBuilder<ItemManager>& t);
    void onStart() override;
    void onFixedUpdate() override;
    void onCollisionEnter(qb::Volume& other) override;
    void SetHeavy(float valueAdd);
};
