#pragma once
// The double-coins button: a watched video starts a bonus during which every kill pays double.
// The bonus runs on in the menu and across levels: while the button is hidden (its every-frame
// step does not run) the scaled time that passes is counted when it shows again.
#include <cstdint>

#include "platform/core/TypeBuilder.h"

namespace qb {
class Image;
}

class ButtonWatchX2 : public qb::Component {
    QB_COMPONENT(ButtonWatchX2)
public:
    float timeCooldown = 300;
    qb::Ref<qb::Image> process;
    float runCooldown = 0;
    bool isXCoins = false;

    static void describe(qb::TypeBuilder<ButtonWatchX2>& t);

    void onStart() override;
    void onUpdate() override;
    void onEnable() override;
    void ClickWatchAd();
    void StartRun();

private:
    void advance(float seconds);
    void markCounted();
    // Scaled world time and frame up to which the bonus has been counted.
    double countedUntil_ = -1;
    uint64_t countedFrame_ = UINT64_MAX;
};
