#include "battle/BulletManager.h"

#include <algorithm>

#include "battle/PlayerManager.h"
#include "platform/core/World.h"
#include "platform/math/Saturating.h"

using qb::FieldAccess;

void BulletManager::describe(qb::TypeBuilder<BulletManager>& t) {
    t.field("effectImpact", &BulletManager::effectImpact);
    t.field("speedMove", &BulletManager::speedMove);
    t.field("damage", &BulletManager::damage);
    t.field("target", &BulletManager::target, FieldAccess::runtime);
    t.field("startFirer", &BulletManager::startFirer, FieldAccess::runtime);
    t.field("isAttack", &BulletManager::isAttack, FieldAccess::runtime);
    t.field("player", &BulletManager::player, FieldAccess::runtime);
    t.field("attack", &BulletManager::attack, FieldAccess::runtime);
}

void BulletManager::Firer(PlayerManager* playerTarget, PlayerManager* playerAttack) {
    if (!playerTarget) {
        world().destroy(gameObject());
        return;
    }
    player = playerTarget;
    attack = playerAttack;
    qb::GameObject* points = playerTarget->myGetHit.get();
    size_t count = points ? points->childCount() : 0;
    if (count == 0) {
        // A unit without hit points is hit at its root.
        target = &playerTarget->gameObject();
    } else {
        int k = world().random().range(0, static_cast<int>(count));
        target = points->child(static_cast<size_t>(k));
    }
    startFirer = true;
}

void BulletManager::onUpdate() {
    if (!startFirer) return;
    if (!target || !player) {
        world().destroy(gameObject());
        return;
    }
    // Once it hit, the projectile is a child of the hit point, placed on it: it rides along through
    // the hierarchy, and placing it on the point again would leave every world value as it is.
    if (isAttack) return;
    qb::GameObject& self = gameObject();
    qb::Vec3 aim = target->position();
    self.lookAt(aim);
    float t = std::min(world().time().deltaTime * speedMove, 1.0f);
    self.setPosition(qb::lerp(self.position(), aim, t));
    if (qb::distance(self.position(), aim) <= 1.0f && !isAttack) {
        player->SetTargetHitMe(attack.get());
        player->SetHealth(qb::satSub(0, damage));
        self.setPosition(target->position());
        if (target) self.setParent(target.get(), true);
        if (effectImpact) effectImpact->setActive(true);
        world().destroy(self, 0.5f);
        isAttack = true;
    }
}
