#pragma once
// The double-coins button: a watched video starts a bonus during which every kill pays double.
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
    void ClickWatchAd();
    void StartRun();
};
