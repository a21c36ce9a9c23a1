/*
 * Drives a loot object through its physics body, which is looked up once at start: each physics
 * step pushes it by the current addFore, and hitting the road asks the PlayAudio on the same
 * object for a sound.
 */
#include "presentation/ItemManager.h"

#include "platform/physics/Volume.h"
#include "presentation/PlayAudio.h"

void ItemManager::describe(qb::TypeBuilder<ItemManager>& t) {
    t.field("itemScore", &ItemManager::itemScore);
    t.field("isCoins", &ItemManager::isCoins);
    t.field("myRigid", &ItemManager::myRigid, qb::FieldAccess::runtime);
    t.field("addFore", &ItemManager::addFore);
    t.method("SetHeavy", &ItemManager::SetHeavy);
}

void ItemManager::onStart() { myRigid = gameObject().getComponent<qb::Body>(); }

// The sideways components are 1, not 0: the loot drifts a little as it falls.
void ItemManager::onFixedUpdate() {
    if (myRigid) myRigid->addForce({1, -addFore, 1});
}

// Replaces the push instead of adding to it, from the next physics step on; a negative value
// pushes up.
void ItemManager::SetHeavy(float valueAdd) { addFore = valueAdd; }

void ItemManager::onCollisionEnter(qb::Volume& other) {
    if (other.gameObject().tag() != "OnRoad") return;
    if (auto* audio = gameObject().getComponent<PlayAudio>()) audio->PlayMyAudio();
}
