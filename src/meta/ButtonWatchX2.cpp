/*
 * Times a bonus in scaled world time. StartRun begins it, advance moves the clock and the fill
 * image and ends it, and both the per-frame step and the return from hiding feed advance. The two
 * counted marks they share keep time from being added twice.
 */
#include "meta/ButtonWatchX2.h"

#include "platform/core/World.h"
#include "platform/ui/Widgets.h"
#include "services/AdController.h"
#include "services/Modules.h"

void ButtonWatchX2::describe(qb::TypeBuilder<ButtonWatchX2>& t) {
    t.field("timeCooldown", &ButtonWatchX2::timeCooldown);
    t.field("process", &ButtonWatchX2::process);
    t.field("runCooldown", &ButtonWatchX2::runCooldown);
    t.field("isXCoins", &ButtonWatchX2::isXCoins);
    t.method("ClickWatchAd", &ButtonWatchX2::ClickWatchAd);
    t.method("StartRun", &ButtonWatchX2::StartRun);
}

// The idle state is a full image and a finished cooldown.
void ButtonWatchX2::onStart() {
    isXCoins = false;
    if (process) process->fillAmount = 1;
    runCooldown = timeCooldown;
}

void ButtonWatchX2::ClickWatchAd() {
    if (isXCoins) return;
    Modules::typeReward = TypeReward::doubleCoin;
    if (AdController::instance) AdController::instance->showRewardVideo();
}

// Calling this during a bonus restarts it from zero instead of adding to it.
void ButtonWatchX2::StartRun() {
    isXCoins = true;
    runCooldown = 0;
    // Counting starts now; this frame's own step (if still to come) adds its frame time as usual.
    countedUntil_ = world().time().time;
    if (process) process->fillAmount = 0;
}

void ButtonWatchX2::markCounted() {
    countedFrame_ = world().time().frameCount;
    countedUntil_ = world().time().time;
}

void ButtonWatchX2::onUpdate() {
    // When onEnable has already counted this frame, adding its delta time again would shorten the
    // bonus.
    if (world().time().frameCount == countedFrame_) return;
    advance(world().time().deltaTime);
    markCounted();
}

// Shown again: the frames it missed while hidden count at once, this one included.
void ButtonWatchX2::onEnable() {
    // A negative mark means nothing has been counted yet, so there is no gap to make up.
    if (countedUntil_ < 0 || world().time().frameCount == countedFrame_) return;
    advance(static_cast<float>(world().time().time - countedUntil_));
    markCounted();
}

// With 100 of 300 seconds run, a gap of 120 gives 220 and a fill of about 0.73; a gap of 200 or
// more ends the bonus.
void ButtonWatchX2::advance(float seconds) {
    if (!isXCoins) return;
    runCooldown += seconds;
    if (process) process->setFillAmount(runCooldown / timeCooldown);
    if (runCooldown >= timeCooldown) isXCoins = false;
}
