#pragma once
// A projectile: flies to a hit point of its target, applies its damage once on arrival, rides
// along with the target for half a second with its impact effect, then goes.
#include "platform/core/TypeBuilder.h"

class PlayerManager;

class BulletManager : public qb::Component {
    QB_COMPONENT(BulletManager)
public:
    qb::ObjectRef effectImpact;
    float speedMove = 200;
    int damage = 0;

    static void describe(qb::TypeBuilder<BulletManager>& t);

    void Firer(PlayerManager* playerTarget, PlayerManager* playerAttack);
    void onUpdate() override;

    PlayerManager* targetUnit() const { return player.get(); }
    bool hasHit() const { return isAttack; }

private:
    qb::ObjectRef target;
    bool startFirer = false;
    bool isAttack = false;
    qb::Ref<PlayerManager> player;
    qb::Ref<PlayerManager> attack;
};
