#pragma once
// The precision bar: a marker sweeps back and forth; stopping it near the middle gives a bonus
// percentage on damage for the level.
#include <string>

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
    // The panel's headline: its own text while the marker runs, the bonus won after the tap.
    qb::Ref<qb::Text> textCaption;

    static void describe(qb::TypeBuilder<PrecisionManager>& t);

    void onUpdate() override;
    void CallStart();
    void TapSelect();

private:
    int ChangeValueToPercent(float valueInput);
    void ShowPercent();
    void ShowCaption(bool tapped);

    std::string captionIdle_;  // the headline as the scene wrote it
};
