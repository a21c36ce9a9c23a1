/*
 * Sweeps a slider between 0 and 1 and scores where it stops, highest in the middle. CallStart puts
 * the marker at the middle and sets isStart, which lets onUpdate move it and TapSelect accept a
 * tap. The tap clears isStart and hands the final percentage to GameManager::TapPrecision.
 */
#include "meta/PrecisionManager.h"

#include <cmath>
#include <string>

#include "game/GameManager.h"
#include "platform/core/World.h"
#include "platform/math/Rounding.h"
#include "platform/ui/Widgets.h"

void PrecisionManager::describe(qb::TypeBuilder<PrecisionManager>& t) {
    t.needsInScene<GameManager>();
    t.field("mySlider", &PrecisionManager::mySlider);
    t.field("textPercent", &PrecisionManager::textPercent);
    t.field("percentNow", &PrecisionManager::percentNow);
    t.field("maxPercent", &PrecisionManager::maxPercent);
    t.field("speedMove", &PrecisionManager::speedMove);
    t.field("isStart", &PrecisionManager::isStart);
    t.field("direct", &PrecisionManager::direct);
    t.field("textCaption", &PrecisionManager::textCaption);
    t.method("CallStart", &PrecisionManager::CallStart);
    t.method("TapSelect", &PrecisionManager::TapSelect);
    t.method("ChangeValueToPercent", &PrecisionManager::ChangeValueToPercent);
}

int PrecisionManager::ChangeValueToPercent(float valueInput) {
    float fromMiddle = 0.5f - std::fabs(valueInput - 0.5f);
    float percent = fromMiddle * 2.0f * static_cast<float>(maxPercent);
    return qb::roundHalfEven(percent);
}

void PrecisionManager::ShowPercent() {
    percentNow = ChangeValueToPercent(mySlider->value());
    if (textPercent) textPercent->text = std::to_string(percentNow) + "%";
}

void PrecisionManager::ShowCaption(bool tapped) {
    if (!textCaption) return;
    // The idle text must be kept before the first overwrite, or a restart would have only the
    // bonus line to show.
    if (captionIdle_.empty()) captionIdle_ = textCaption->text;
    if (!tapped) {
        textCaption->text = captionIdle_;
        return;
    }
    textCaption->text = "+";
    textCaption->text += std::to_string(percentNow);
    textCaption->text += "% DAMAGE";
}

void PrecisionManager::CallStart() {
    if (!mySlider) return;
    mySlider->setValue(0.5f);
    ShowPercent();
    ShowCaption(false);
    isStart = true;
}

void PrecisionManager::onUpdate() {
    if (!isStart || !mySlider) return;
    // speedMove is in slider lengths per second: at 10 a full pass takes 0.1 s.
    float v = mySlider->value() + world().time().deltaTime * (speedMove * static_cast<float>(direct));
    if (v > 1) {
        direct = -1;
        v = 1;
    } else if (v < 0) {
        direct = 1;
        v = 0;
    }
    mySlider->setValue(v);
    ShowPercent();
}

void PrecisionManager::TapSelect() {
    // A second tap finds isStart false and reports nothing.
    if (!isStart || !mySlider) return;
    isStart = false;
    ShowPercent();
    ShowCaption(true);
    gameManager(*this).TapPrecision(percentNow);
}
