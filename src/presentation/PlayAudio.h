#pragma once
// Plays the sound source of its object, only while the game's sound is switched on.
#include "platform/core/TypeBuilder.h"

class PlayAudio : public qb::Component {
    QB_COMPONENT(PlayAudio)
public:
    bool playStart = false;

    static void describe(qb::TypeBuilder<PlayAudio>& t);
    void onEnable() override;
    void onStart() override;
    void PlayMyAudio();
};
