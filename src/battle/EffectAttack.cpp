/*
 * Turns methods registered by name into effects, sounds and calls on the unit. PlayEffectAttack()
 * picks an entry of typeAttack by index and asks IsInside() whether its sound may be heard. The
 * four Set methods pass straight on to myPlayer and do nothing when it is unset.
 */
#include "battle/EffectAttack.h"

#include "battle/PlayerManager.h"
#include "game/GameManager.h"
#include "platform/audio/SoundSource.h"
#include "platform/render/Visibility.h"

void TypeAttack::describe(qb::RecordBuilder<TypeAttack>& r) {
    r.field("sound", &TypeAttack::sound);
    r.field("effect", &TypeAttack::effect);
}

void EffectAttack::describe(qb::TypeBuilder<EffectAttack>& t) {
    t.field("myPlayer", &EffectAttack::myPlayer);
    t.field("typeAttack", &EffectAttack::typeAttack);
    t.field("checkInside", &EffectAttack::checkInside);
    t.method("PlayEffectAttack", &EffectAttack::PlayEffectAttack);
    t.method("IsInside", &EffectAttack::IsInside);
    t.method("SetShootDamage", &EffectAttack::SetShootDamage);
    t.method("SetSkillDamage", &EffectAttack::SetSkillDamage);
    t.method("SetFinishAttack", &EffectAttack::SetFinishAttack);
    t.method("SetFinishGetHit", &EffectAttack::SetFinishGetHit);
}

void EffectAttack::PlayEffectAttack(int index) {
    // An index outside the list is ignored: with two entries, 0 and 1 play while -1 and 2 do
    // nothing.
    if (index < 0 || static_cast<size_t>(index) >= typeAttack.size()) return;
    const TypeAttack& entry = typeAttack[static_cast<size_t>(index)];
    // The sound switch is the game controller's; without one (an effect shown on its own) it stays silent.
    const GameManager* game = GameManager::instane;
    // Visibility and the sound switch hold back the sound alone; the effect below is activated
    // either way.
    if (IsInside() && game && game->sound == 1 && entry.sound) entry.sound->play();
    if (entry.effect) entry.effect->setActive(true);
}

bool EffectAttack::IsInside() {
    // With no object to test, the unit counts as inside, so its sounds are not held back.
    if (!checkInside) return true;
    return qb::isVisibleToAnyCamera(*checkInside.get());
}

void EffectAttack::SetShootDamage() {
    if (myPlayer) myPlayer->SetShootDamage();
}
void EffectAttack::SetSkillDamage() {
    if (myPlayer) myPlayer->SetSkillDamage();
}
void EffectAttack::SetFinishAttack() {
    if (myPlayer) myPlayer->SetFinishAttack();
}
void EffectAttack::SetFinishGetHit() {
    if (myPlayer) myPlayer->SetFinishGetHit();
}
