#pragma once
// The combat unit: a hero of the squad, an enemy or a tower. It collects the enemies that enter
// its range, picks the nearest, runs to it and attacks through animation clips whose events fire
// projectiles; it takes damage, dodges, dies and pays its kill reward.
#include <string>
#include <vector>

#include "battle/StateHero.h"
#include "platform/core/TypeBuilder.h"

namespace qb {
class Animator;
class Body;
class SphereVolume;
class Volume;
}  // namespace qb

// The fields the unit's every-frame step reads come first, side by side, so that a step touches
// a few cache lines of the unit instead of one for each field (a fight walks thousands of units a
// frame); the others follow in the designer's order, the order of describe() and of the unit
// templates. Each keeps its own access: the private ones (cooldown counter, body, targets, attack
// count, run direction and the gap it started at) are running state that only the unit itself
// changes, so the access switches wherever one falls instead of the fields being regrouped by it.
class PlayerManager : public qb::Component {
    QB_COMPONENT(PlayerManager)
public:
    StateHero stateHero = StateHero::idle;
    bool isBuilding = false;
    float speedMove = 3;
    float cooldown = 0.5f;

private:
    float countCooldown = 0;

public:
    qb::ObjectRef myModel;
    qb::ObjectRef healthBar;

private:
    qb::Ref<PlayerManager> targetAttack;
    qb::Ref<PlayerManager> targetLook;
    // The last turn that changed nothing, and what it started from (TurnModel).
    struct SettledTurn {
        qb::ObjectHandle model;
        uint64_t pose = 0;
        qb::Vec3 direction{};
        float step = 0;
    };
    SettledTurn settledTurn;
    qb::Vec3 moveDirect{};
    float runStartGap = 0;

public:
    qb::Ref<qb::SphereVolume> myRange;
    // The rest, in the designer's order.
    bool isMyHero = false;
    int myLevel = 1;
    qb::Vec2 bonusCoin{100, 300};
    qb::Template myBullet;
    qb::Template myBulletSkill;
    qb::ObjectRef myCollider;
    qb::ObjectRef myFirer;
    qb::ObjectRef myGetHit;
    qb::Template effectDie;
    qb::Template effectCoin;
    qb::ObjectRef healthProcess;
    int maxHealth = 0;
    int nowHealth = 0;
    int myDamage = 0;
    int avoidDamage = 0;
    std::vector<std::string> listTriAttack;
    qb::Ref<qb::Animator> myAni;
    qb::LayerMask layerEnemy;

private:
    qb::Ref<qb::Body> myRigid;
    std::vector<qb::Ref<PlayerManager>> listTarget;
    qb::Ref<PlayerManager> targetHitMe;

public:
    qb::Vec2 timeSkill{10, 15};

private:
    int maxTimeAttack = 10;
    int countTimeAttack = 0;

public:
    static void describe(qb::TypeBuilder<PlayerManager>& t);
    // A pooled copy set like the template again by assignment: its target list keeps its room.
    void recopyFrom(const PlayerManager& original) { *this = original; }

    void onStart() override;
    void onPrewarm() override { listTarget.reserve(kTargetsWarm); }
    void onUpdate() override;
    void onTriggerEnter(qb::Volume& other) override;

    void ResetHero();
    bool DoNothing();
    static bool Contains(qb::LayerMask mask, int layer);
    void SetAttack(PlayerManager* myEnemy);
    void SetRun(PlayerManager* myEnemy);
    void SetTargetHitMe(PlayerManager* hitMe);
    void SetFinishAttack();
    void SetGetHit();
    void SetFinishGetHit();

    void SetShootDamage();
    void SetSkillDamage();
    void SetHealth(int buff);
    void UpdateHealthBar();
    void SetDeath();

    // Read-only views for the squad code, the battlefield and tests.
    PlayerManager* attackTarget() const { return targetAttack.get(); }
    PlayerManager* lookTarget() const { return targetLook.get(); }
    const std::vector<qb::Ref<PlayerManager>>& targets() const { return listTarget; }
    int attacksBeforeSkill() const { return maxTimeAttack; }
    int attacksSinceSkill() const { return countTimeAttack; }
    float cooldownCounted() const { return countCooldown; }

private:
    static constexpr size_t kTargetsWarm = 16;
    void SetDying();
    void SetHideHero();
    void RunCooldown();
    void TurnModel(qb::GameObject& model, qb::Vec3 direction, float step);
    void RecheckEnemy();
    void TurnBack();
    void RefreshTarget();
    int DrawTimeAttack();
    bool IsLiving(const qb::Ref<PlayerManager>& unit) const;
    void FireTrigger(const std::string& name);
    int ShotDamage() const;
    void ShowFloatingText(const std::string& text, qb::Color color);
    // Which of a few places beside one another the next floating text at this unit takes, so
    // texts that follow one another quickly spread out instead of piling up.
    int myTextSlot = 0;
};
