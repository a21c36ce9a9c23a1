#include "presentation/FightFraming.h"

#include <algorithm>

#include "game/GameManager.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

void FightFraming::describe(qb::TypeBuilder<FightFraming>& t) {
    t.field("offset", &FightFraming::offset);
    t.field("pitch", &FightFraming::pitch);
    t.field("seconds", &FightFraming::seconds);
}

void FightFraming::onLateUpdate() {
    qb::Camera* camera = gameObject().getComponent<qb::Camera>();
    if (!camera) return;
    const GameManager* game = GameManager::instane;
    float target = game && game->gameState != StatusGame::menu ? 1.0f : 0.0f;
    // Scaled time: the move waits, like the fight, while a video plays.
    float step = seconds > 0 ? world().time().deltaTime / seconds : 1.0f;
    myBlend = target > myBlend ? std::min(target, myBlend + step) : std::max(target, myBlend - step);
    // Eased in and out, so the move starts and lands softly.
    float e = myBlend * myBlend * (3 - 2 * myBlend);
    camera->drawnOffset = offset * e;
    camera->drawnPitch = pitch * e;
}
