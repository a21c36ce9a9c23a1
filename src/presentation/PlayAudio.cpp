#include "presentation/PlayAudio.h"

#include "game/GameManager.h"
#include "platform/audio/SoundSource.h"

void PlayAudio::describe(qb::TypeBuilder<PlayAudio>& t) {
    t.field("playStart", &PlayAudio::playStart);
    t.method("PlayMyAudio", &PlayAudio::PlayMyAudio);
}

// At the first activation both steps run (activation first): the sound is asked for twice.
void PlayAudio::onEnable() {
    if (playStart) PlayMyAudio();
}

void PlayAudio::onStart() {
    if (playStart) PlayMyAudio();
}

void PlayAudio::PlayMyAudio() {
    GameManager* game = GameManager::instane;
    if (!game || game->sound != 1) return;
    if (auto* source = gameObject().getComponent<qb::SoundSource>()) source->play();
}
