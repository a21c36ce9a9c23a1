#pragma once
// The precision bar: a marker sweeps back and forth; stopping it near the middle gives a bonus
// percentage on damage for the level.
#include "platform/core/TypeBuilder.h"

namespace qb {
class Slider;
class Text;
}  // namespace qb

class PrecisionManager : public qb::Component {
    QB_COMPONENT(PrecisionManager)
public:
    qb::Ref<qb::Slider> mySlider;
    qb::Ref<qb::Text> textPercent;
    int percentNow = 0;
    int maxPercent = 30;
    float speedMove = 10;
    bool isStart = false;
    int direct = 1;

    static void describe(qb::TypeBuilder<PrecisionManager>& t);

    void onUpdate() override;
    void CallStart();
    void TapSelect();

private:
    int ChangeValueToPercent(float valueInput);
    void ShowPercent();
};
