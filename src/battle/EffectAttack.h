#pragma once
// The bridge between a model's animation events and its unit: plays attack effects and sounds
// and forwards the fire and end-of-clip events.
#include <vector>

#include "battle/TypeAttack.h"
#include "platform/core/TypeBuilder.h"

class PlayerManager;
namespace qb {
class MeshShape;
}

class EffectAttack : public qb::Component {
    QB_COMPONENT(EffectAttack)
public:
    qb::Ref<PlayerManager> myPlayer;
    std::vector<TypeAttack> typeAttack;
    qb::ObjectRef checkInside;  // optional: the renderer that must be on screen for sounds

    static void describe(qb::TypeBuilder<EffectAttack>& t);
    // A pooled copy set like the template again by assignment: its list of attacks keeps its room.
    void recopyFrom(const EffectAttack& original) { *this = original; }

    void PlayEffectAttack(int index);
    bool IsInside();
    void SetShootDamage();
    void SetSkillDamage();
    void SetFinishAttack();
    void SetFinishGetHit();
};
