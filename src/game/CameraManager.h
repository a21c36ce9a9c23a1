/*
 * Keeps target, offset and follow switch as separate state: following can be off while the target
 * stays set, so ResetFollow can still put the object back at its offset, while onUpdate needs both
 * switch and target.
 */
#pragma once
// Keeps the main camera at a fixed offset from the hero it follows.
#include "platform/core/TypeBuilder.h"

class CameraManager : public qb::Component {
    QB_COMPONENT(CameraManager)
public:
    static void describe(qb::TypeBuilder<CameraManager>& t) {
        t.field("follower", &CameraManager::follower, qb::FieldAccess::runtime);
        t.field("offsetPoint", &CameraManager::offsetPoint, qb::FieldAccess::runtime);
        t.field("isFollow", &CameraManager::isFollow, qb::FieldAccess::runtime);
        t.method("ResetFollow", &CameraManager::ResetFollow);
    }

    void onUpdate() override;
    void SetFollow(bool value, qb::GameObject* target);
    void ResetFollow();

private:
    qb::ObjectRef follower;
    qb::Vec3 offsetPoint{};
    bool isFollow = false;
};
