#include "battle/PlayerManager.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "battle/BulletManager.h"
#include "battle/MyParent.h"
#include "game/GameManager.h"
#include "meta/ButtonWatchX2.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/math/Rounding.h"
#include "platform/math/Saturating.h"
#include "platform/physics/Volume.h"
#include "platform/render/MeshShape.h"
#include "platform/ui/Widgets.h"

using qb::FieldAccess;

void PlayerManager::describe(qb::TypeBuilder<PlayerManager>& t) {
    t.needsInScene<GameManager>();
    t.field("isMyHero", &PlayerManager::isMyHero);
    t.field("myLevel", &PlayerManager::myLevel);
    t.field("bonusCoin", &PlayerManager::bonusCoin);
    t.field("speedMove", &PlayerManager::speedMove);
    t.field("isBuilding", &PlayerManager::isBuilding);
    t.field("myBullet", &PlayerManager::myBullet);
    t.field("myBulletSkill", &PlayerManager::myBulletSkill);
    t.field("cooldown", &PlayerManager::cooldown);
    t.field("countCooldown", &PlayerManager::countCooldown, FieldAccess::runtime);
    t.field("myModel", &PlayerManager::myModel);
    t.field("myCollider", &PlayerManager::myCollider);
    t.field("myFirer", &PlayerManager::myFirer);
    t.field("myGetHit", &PlayerManager::myGetHit);
    t.field("myRange", &PlayerManager::myRange);
    t.field("effectDie", &PlayerManager::effectDie);
    t.field("effectCoin", &PlayerManager::effectCoin);
    t.field("healthBar", &PlayerManager::healthBar);
    t.field("healthProcess", &PlayerManager::healthProcess);
    t.field("maxHealth", &PlayerManager::maxHealth, FieldAccess::runtime);
    t.field("nowHealth", &PlayerManager::nowHealth, FieldAccess::runtime);
    t.field("myDamage", &PlayerManager::myDamage, FieldAccess::runtime);
    t.field("avoidDamage", &PlayerManager::avoidDamage);
    t.field("listTriAttack", &PlayerManager::listTriAttack);
    t.field("stateHero", &PlayerManager::stateHero, FieldAccess::runtime);
    t.field("myAni", &PlayerManager::myAni);
    t.field("layerEnemy", &PlayerManager::layerEnemy);
    t.field("targetAttack", &PlayerManager::targetAttack, FieldAccess::runtime);
    t.field("targetLook", &PlayerManager::targetLook, FieldAccess::runtime);
    t.field("targetHitMe", &PlayerManager::targetHitMe, FieldAccess::runtime);
    t.field("timeSkill", &PlayerManager::timeSkill);
    t.field("maxTimeAttack", &PlayerManager::maxTimeAttack, FieldAccess::runtime);
    t.field("countTimeAttack", &PlayerManager::countTimeAttack, FieldAccess::runtime);

    t.method("ResetHero", &PlayerManager::ResetHero);
    t.method("DoNothing", &PlayerManager::DoNothing);
    t.method("SetAttack", &PlayerManager::SetAttack);
    t.method("SetFinishAttack", &PlayerManager::SetFinishAttack);
    t.method("SetGetHit", &PlayerManager::SetGetHit);
    t.method("SetFinishGetHit", &PlayerManager::SetFinishGetHit);
    t.method("SetShootDamage", &PlayerManager::SetShootDamage);
    t.method("SetSkillDamage", &PlayerManager::SetSkillDamage);
    t.method("SetHealth", &PlayerManager::SetHealth);
    t.method("UpdateHealthBar", &PlayerManager::UpdateHealthBar);
    t.method("SetDeath", &PlayerManager::SetDeath);
    t.method("SetDying", &PlayerManager::SetDying);
    t.method("SetHideHero", &PlayerManager::SetHideHero);
}

bool PlayerManager::IsLiving(const qb::Ref<PlayerManager>& unit) const {
    return unit && unit->stateHero != StateHero::die;
}

int PlayerManager::DrawTimeAttack() {
    return world().random().range(qb::roundHalfEven(timeSkill.x), qb::roundHalfEven(timeSkill.y));
}

void PlayerManager::FireTrigger(const std::string& name) {
    if (myAni) myAni->setTrigger(name);
}

bool PlayerManager::Contains(qb::LayerMask mask, int layer) {
    uint32_t bit = 1u << (static_cast<uint32_t>(layer) & 31u);
    return mask.bits == (mask.bits | bit);
}

// ---- steps ----

void PlayerManager::onStart() {
    myRigid = gameObject().getComponent<qb::Body>();
    // Room for the enemies a unit meets in a fight, so that entries arriving mid-fight do not
    // grow the list frame after frame.
    listTarget.reserve(kTargetsWarm);
    maxTimeAttack = DrawTimeAttack();
    countTimeAttack = 0;
    if (isMyHero) return;
    int level = gameManager(*this).myLevel;
    int h = qb::satMulAdd(20, level, 50);
    int r = world().random().range(0, 10);
    float healthCut = static_cast<float>(r) / 100.0f * static_cast<float>(h);
    maxHealth = qb::satSub(h, qb::roundHalfEven(healthCut));
    nowHealth = maxHealth;
    int d = qb::satMulAdd(5, level, 5);
    int s = world().random().range(0, 10);
    float damageCut = static_cast<float>(s) / 100.0f * static_cast<float>(d);
    myDamage = qb::satSub(d, qb::roundHalfEven(damageCut));
}

void PlayerManager::ResetHero() {
    gameObject().setPosition({0, 0, 0});
    gameObject().setRotation(qb::Quat::identity());
    stateHero = StateHero::idle;
    // A death pose is final in the animation data: only a direct play brings the hero back.
    if (myAni) myAni->play("Idle");
    maxTimeAttack = DrawTimeAttack();
    countTimeAttack = 0;
    countCooldown = 0;
    listTarget.clear();
    targetAttack = nullptr;
    targetLook = nullptr;
    if (myCollider) myCollider->setActive(true);
    if (myRigid) myRigid->setKinematic(false);
}

void PlayerManager::onUpdate() {
    RunCooldown();
    float dt = world().time().deltaTime;
    // The way to the look target, once worked out this frame: turning the model moves neither end.
    qb::Vec3 toLook{};
    bool toLookKnown = false;
    if (PlayerManager* look = targetLook.get(); look && !isBuilding) {
        if (qb::GameObject* model = myModel.get()) {
            toLook = look->gameObject().position() - gameObject().position();
            toLookKnown = true;
            if (qb::lengthSquared(toLook) > 1e-10f) TurnModel(*model, toLook, std::min(dt * 10.0f, 1.0f));
        }
    }
    if (stateHero == StateHero::run && !isBuilding) {
        // A destroyed look target counts as dead: it died before it was removed.
        if (!targetLook || targetLook->stateHero == StateHero::die) {
            stateHero = StateHero::idle;
            FireTrigger("TriIdle");
        } else {
            qb::Vec3 toTarget = toLookKnown ? toLook : targetLook->gameObject().position() - gameObject().position();
            float radius = myRange ? myRange->radius : 0;
            if (qb::length(toTarget) >= radius) {
                // A run keeps its direction, so a target that stepped out of its path is passed by:
                // once it is behind and farther than at the start, the unit turns back instead of
                // running off the field for ever.
                if (qb::dot(toTarget, moveDirect) <= 0 && qb::length(toTarget) > runStartGap) TurnBack();
                gameObject().translateSelf(moveDirect * (dt * speedMove));
            }
        }
    }
    if (stateHero == StateHero::idle && DoNothing()) RecheckEnemy();
    bool show = gameManager(*this).gameState != StatusGame::menu && stateHero != StateHero::die;
    if (healthBar && healthBar->activeSelf() != show) healthBar->setActive(show);
}

// The model turns a step towards the direction. A step that left the model as it was leaves it so
// again while the same model (by handle: never another object's) stands where it stood, and the
// direction and the step are the same: the same bits in, the same bits out. A standing fight
// settles into that, so most units skip the turn.
void PlayerManager::TurnModel(qb::GameObject& model, qb::Vec3 direction, float step) {
    const qb::ObjectHandle handle = myModel.handle();
    const uint64_t pose = model.poseVersion();
    if (settledTurn.model == handle && settledTurn.pose == pose && settledTurn.step == step &&
        std::memcmp(&settledTurn.direction, &direction, sizeof direction) == 0)
        return;
    qb::Quat wanted = qb::Quat::lookRotation(direction);
    model.setRotation(qb::slerp(model.rotation(), wanted, step));
    if (model.poseVersion() == pose) {
        settledTurn = {handle, pose, direction, step};
    } else {
        settledTurn.model = {};
    }
}

void PlayerManager::RunCooldown() {
    if (gameManager(*this).gameState != StatusGame::play) return;
    if (stateHero != StateHero::idle && stateHero != StateHero::run) return;
    if (countCooldown <= cooldown) {
        countCooldown += world().time().deltaTime;
        return;
    }
    if (!IsLiving(targetAttack)) {
        RefreshTarget();
        float best = 10000;
        qb::Vec3 here = gameObject().position();
        for (const auto& entry : listTarget) {
            float d = qb::distance(here, entry->gameObject().position());
            if (d < best) {
                targetAttack = entry;
                best = d;
            }
        }
        if (!IsLiving(targetAttack)) return;
    }
    SetAttack(targetAttack.get());
}

void PlayerManager::RefreshTarget() {
    std::erase_if(listTarget, [this](const qb::Ref<PlayerManager>& e) { return !IsLiving(e); });
}

bool PlayerManager::DoNothing() {
    return stateHero != StateHero::die && !IsLiving(targetAttack) && !IsLiving(targetLook);
}

void PlayerManager::RecheckEnemy() {
    GameManager& game = gameManager(*this);
    if (isMyHero) {
        for (const auto& m : game.myPlayers) {
            if (!IsLiving(m) || !IsLiving(m->targetAttack)) continue;
            SetAttack(m->targetAttack.get());
            return;
        }
    } else if (PlayerManager* hero = game.FirstLivingHero()) {
        SetAttack(hero);
        return;
    }
    if (IsLiving(targetHitMe)) SetAttack(targetHitMe.get());
}

void PlayerManager::onTriggerEnter(qb::Volume& other) {
    if (gameManager(*this).gameState == StatusGame::menu) return;
    if (!Contains(layerEnemy, other.gameObject().layer())) return;
    MyParent* link = other.gameObject().getComponent<MyParent>();
    if (!link || !link->myParent) return;
    PlayerManager* unit = link->myParent->getComponent<PlayerManager>();
    if (!unit) return;
    for (const auto& e : listTarget)
        if (e.get() == unit) return;
    // A destroyed unit is never chosen again: such entries go when the list is full, so that a long
    // fight against a target that does not fall (while others come and go) keeps it short.
    if (listTarget.size() == listTarget.capacity())
        std::erase_if(listTarget, [](const qb::Ref<PlayerManager>& e) { return !e; });
    listTarget.emplace_back(unit);
}

void PlayerManager::SetAttack(PlayerManager* myEnemy) {
    targetLook = myEnemy;
    bool listed = std::any_of(listTarget.begin(), listTarget.end(),
                              [myEnemy](const qb::Ref<PlayerManager>& e) { return e.get() == myEnemy; });
    if (!listed) {
        SetRun(myEnemy);
        return;
    }
    if (countTimeAttack < maxTimeAttack) {
        if (!listTriAttack.empty()) {
            int i = world().random().range(0, static_cast<int>(listTriAttack.size()));
            FireTrigger(listTriAttack[static_cast<size_t>(i)]);
        }
        if (isMyHero) countTimeAttack += 1;
    } else {
        FireTrigger("TriSkill");
        maxTimeAttack = DrawTimeAttack();
        countTimeAttack = 0;
    }
    stateHero = StateHero::attack;
    countCooldown = 0;
}

void PlayerManager::SetRun(PlayerManager* myEnemy) {
    if (isBuilding || !myEnemy || myEnemy->stateHero == StateHero::die) return;
    stateHero = StateHero::run;
    FireTrigger("TriRun");
    qb::Vec3 toTarget = myEnemy->gameObject().position() - gameObject().position();
    moveDirect = qb::normalized(toTarget);
    runStartGap = qb::length(toTarget);
}

// An enemy turns at the nearest living hero, a hero at the enemy it was running to.
void PlayerManager::TurnBack() {
    PlayerManager* next = nullptr;
    if (!isMyHero) {
        float best = 0;
        qb::Vec3 here = gameObject().position();
        for (const auto& member : gameManager(*this).myPlayers) {
            if (!IsLiving(member)) continue;
            float d = qb::distance(here, member->gameObject().position());
            if (!next || d < best) {
                next = member.get();
                best = d;
            }
        }
    }
    SetAttack(next ? next : targetLook.get());
}

void PlayerManager::SetTargetHitMe(PlayerManager* hitMe) { targetHitMe = hitMe; }

void PlayerManager::SetFinishAttack() {
    if (stateHero != StateHero::die) stateHero = StateHero::idle;
}

void PlayerManager::SetGetHit() {
    if (stateHero == StateHero::run || isBuilding) return;
    stateHero = StateHero::getHit;
    FireTrigger("TriGetHit");
}

void PlayerManager::SetFinishGetHit() {
    if (stateHero != StateHero::die) stateHero = StateHero::idle;
}

// ---- damage ----

int PlayerManager::ShotDamage() const { return qb::satAdd(myDamage, isMyHero ? gameManager(*this).bonusDamage : 0); }

// A unit that died earlier in the frame may still cross its attack clip's event before the
// animation reaches the death pose: the dead fire nothing.
void PlayerManager::SetShootDamage() {
    if (stateHero == StateHero::die || !targetAttack || !myBullet || !myFirer) return;
    qb::GameObject& bullet = world().spawn(*myBullet.get(), myFirer->position(), qb::Quat::identity());
    if (auto* b = bullet.getComponent<BulletManager>()) {
        b->damage = ShotDamage();
        b->Firer(targetAttack.get(), this);
    }
}

void PlayerManager::SetSkillDamage() {
    if (stateHero == StateHero::die || !myBulletSkill || !myFirer) return;
    // By index over the entries there were when the skill fired: spawning a projectile runs its
    // creation steps, and the list must not move under an iterator (nor be copied per skill).
    const size_t count = listTarget.size();
    for (size_t i = 0; i < count && i < listTarget.size(); ++i) {
        PlayerManager* entry = listTarget[i].get();
        qb::GameObject& bullet = world().spawn(*myBulletSkill.get(), myFirer->position(), qb::Quat::identity());
        if (auto* b = bullet.getComponent<BulletManager>()) {
            b->damage = qb::satMul(2, ShotDamage());
            b->Firer(entry, this);
        }
    }
}

void PlayerManager::SetHealth(int buff) {
    if (stateHero == StateHero::die) return;
    int roll = world().random().range(0, 100);
    if (roll < avoidDamage) buff = 0;
    nowHealth = qb::satAdd(nowHealth, buff);
    if (nowHealth > maxHealth) {
        nowHealth = maxHealth;
    } else if (nowHealth <= 0) {
        nowHealth = 0;
        SetDeath();
    }
    UpdateHealthBar();
    // Looks only: the unit that took damage flashes (its template's MeshTint).
    if (buff < 0)
        if (auto* tint = gameObject().getComponent<qb::MeshTint>()) tint->flash(world().time().time);
    if (isMyHero) gameManager(*this).SetHealthNow();
    bool showText = (!isMyHero && buff <= 0) || (isMyHero && buff == 0);
    if (showText) {
        ShowFloatingText(buff == 0 ? "miss" : std::to_string(buff), {1, 0.2f, 0.2f, 1});
        if (nowHealth >= 1 && buff != 0) SetGetHit();
    }
}

void PlayerManager::ShowFloatingText(const std::string& text, qb::Color color) {
    GameManager& g = gameManager(*this);
    if (!g.damageShow) return;
    // Centre, up and to the left, higher up and to the right: the camera never turns about the
    // vertical, so world x is the screen's left and right.
    static constexpr qb::Vec3 kTextSlots[] = {{0, 0, 0}, {-0.55f, 0.4f, 0}, {0.55f, 0.8f, 0}};
    const qb::Vec3 at = gameObject().position() + kTextSlots[myTextSlot];
    myTextSlot = (myTextSlot + 1) % static_cast<int>(std::size(kTextSlots));
    qb::GameObject& shown = world().spawn(*g.damageShow.get(), at, qb::Quat::identity());
    if (qb::GameObject* first = shown.child(0))
        if (auto* label = first->getComponent<qb::Text3D>()) {
            label->color = color;
            label->text = text;
        }
}

void PlayerManager::UpdateHealthBar() {
    if (!healthProcess) return;
    qb::Vec3 scale = healthProcess->localScale();
    scale.x = maxHealth > 0 ? static_cast<float>(nowHealth) / static_cast<float>(maxHealth) : 0;
    healthProcess->setLocalScale(scale);
}

void PlayerManager::SetDeath() {
    stateHero = StateHero::die;
    if (isMyHero) gameManager(*this).RecheckFollowCam();
    FireTrigger("TriDie");
    if (myCollider) myCollider->setActive(false);
    if (myRigid) myRigid->setKinematic(true);
    cancelInvoke("SetDying");
    invoke("SetDying", 0.5f);
}

void PlayerManager::SetDying() {
    qb::World& w = world();
    qb::Vec3 at = gameObject().position();
    qb::Quat turn = gameObject().rotation();
    if (effectDie) w.destroy(w.spawn(*effectDie.get(), at, turn), 3);
    if (isMyHero) {
        cancelInvoke("SetHideHero");
        invoke("SetHideHero", 1);
        return;
    }
    GameManager& g = gameManager(*this);
    int base = w.random().range(qb::roundHalfEven(bonusCoin.x), qb::roundHalfEven(bonusCoin.y));
    float product = static_cast<float>(base) * static_cast<float>(g.myLevel);
    int coins = qb::satAdd(base, qb::roundHalfEven(product / 50.0f));
    std::string text = "+" + std::to_string(coins);
    int amount = coins;
    if (g.butWatchX && g.butWatchX->isXCoins) {
        text += "x2";
        amount = qb::satMul(2, coins);
    }
    // The reward is final (doubled above while the bonus runs): no further fraction on top.
    g.UpdateScore(amount, 0);
    ShowFloatingText(text, {1, 0.85f, 0.1f, 1});
    if (effectCoin) w.destroy(w.spawn(*effectCoin.get(), at, turn), 3);
    w.destroy(gameObject(), 1);
}

void PlayerManager::SetHideHero() { gameObject().setActive(false); }
