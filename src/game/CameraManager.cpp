/*
 * Measures the object's offset from its target in SetFollow and reapplies it, on each update while
 * following or once through ResetFollow.
 */
#include "game/CameraManager.h"

void CameraManager::onUpdate() {
    if (!isFollow || !follower) return;
    gameObject().setPosition(follower->position() + offsetPoint);
}

void CameraManager::SetFollow(bool value, qb::GameObject* target) {
    follower = target;
    isFollow = value;
    // A null target leaves the old offset in place.
    if (target) offsetPoint = gameObject().position() - target->position();
}

void CameraManager::ResetFollow() {
    if (!follower) return;
    gameObject().setPosition(follower->position() + offsetPoint);
}
