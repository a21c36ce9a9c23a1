/*
 * Sums the copies needed per template in counts_, then has the world prewarm each total, so Warm()
 * belongs after the last Add.
 */
#include "battle/FightPools.h"

#include "battle/PlayerManager.h"
#include "game/GameManager.h"
#include "platform/core/World.h"

void FightPools::Add(const qb::Template& spawned, size_t count) {
    if (!spawned || count == 0) return;
    for (auto& [root, n] : counts_)
        if (root == spawned.get()) {
            n += count;
            return;
        }
    // This keeps a bare pointer, so the template must stay alive until Warm() has run.
    counts_.emplace_back(spawned.get(), count);
}

void FightPools::AddUnit(const PlayerManager& unit, size_t units, size_t targets) {
    Add(unit.myBullet, units * kShotsInFlight);
    // For 2 units with 5 targets each this adds 10 copies.
    Add(unit.myBulletSkill, units * targets);
    Add(unit.effectDie, units);
    Add(unit.effectCoin, units);
}

void FightPools::AddTexts(const GameManager& game, size_t fighters) {
    Add(game.damageShow, fighters * kTextsPerFighter);
}

void FightPools::Warm(qb::World& world) const {
    for (const auto& [root, n] : counts_) world.prewarm(*root, n);
}
