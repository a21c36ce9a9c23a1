/*
 * Builds a full-screen panel with a countdown and a close control, and reports once how it ended.
 * open() fills in the component, then onUpdate() runs the time down: at zero a video ends by
 * itself as watched, while an interstitial merely unlocks its close control and waits for the
 * press. Both ways out lead through finish().
 */
#include "backends/standin/AdOverlay.h"

#include <cmath>
#include <string>

#include "backends/standin/StandinUi.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace qb {

using namespace standin_ui;

// The name must match the one open() gives to the close button.
void AdOverlay::describe(TypeBuilder<AdOverlay>& t) { t.method("ButClose", &AdOverlay::ButClose); }

AdOverlay& AdOverlay::open(World& world, Kind kind, std::function<void(Outcome)> done) {
    GameObject& root = canvasRoot(world, "AdOverlay");
    bool video = kind == Kind::video;
    // The whole screen takes the pointer, so nothing of the game below can be pressed.
    GameObject& shade = element(world, root, "Shade", {0, 0}, {1, 1});
    image(shade, {0.02f, 0.02f, 0.05f, 0.8f});
    GameObject& panel = element(world, root, video ? "Video" : "Interstitial", {0.5f, 0.5f}, {0.5f, 0.5f}, {620, 900});
    image(panel, video ? Color{0.13f, 0.16f, 0.28f, 1} : Color{0.26f, 0.12f, 0.22f, 1}, "panel");
    GameObject& icon = element(world, panel, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {220, 220}, {0, 90});
    image(icon, {1, 1, 1, 0.9f}, video ? "play" : "star", false);
    GameObject& title = element(world, panel, "Title", {0.5f, 1}, {0.5f, 1}, {560, 90}, {0, -110});
    text(title, video ? "VIDEO" : "ADVERTISEMENT", 64);
    GameObject& count = element(world, panel, "Countdown", {0.5f, 0}, {0.5f, 0}, {560, 90}, {0, 170});
    GameObject& close = element(world, root, "ButClose", {1, 1}, {1, 1}, {96, 96}, {-70, -70});
    image(close, {1, 1, 1, 1}, "close");

    AdOverlay& overlay = root.addComponent<AdOverlay>();
    overlay.kind_ = kind;
    overlay.left_ = video ? kVideoSeconds : kInterstitialLockSeconds;
    overlay.done_ = std::move(done);
    overlay.countdown_ = &text(count, "", 48, {1, 0.85f, 0.3f, 1});
    overlay.close_ = &button(close, root, "AdOverlay", "ButClose");
    // An interstitial can be closed only once its first seconds have passed; a video at any time.
    overlay.close_->interactable = video;
    // Puts the full time on screen at once instead of an empty text until the first update.
    overlay.showLeft();
    return overlay;
}

void AdOverlay::showLeft() {
    if (!countdown_) return;
    // Rounded up, so 1.3 s left shows 2 and 0.2 s shows 1; the text goes empty only when the time
    // has run out.
    int seconds = static_cast<int>(std::ceil(left_));
    if (kind_ == Kind::video)
        countdown_->text = seconds > 0 ? "Reward in " + std::to_string(seconds) + " s" : "";
    else
        countdown_->text = seconds > 0 ? "Close in " + std::to_string(seconds) + " s" : "";
}

void AdOverlay::onUpdate() {
    if (finished_) return;
    // Unscaled: the game's time scale is 0 while a video plays.
    left_ -= world().time().unscaledDeltaTime;
    if (left_ <= 0) {
        // Held at zero so secondsLeft() does not go negative while an interstitial stays open.
        left_ = 0;
        if (kind_ == Kind::video) {
            finish(Outcome::watched);
            return;
        }
        if (close_) close_->interactable = true;
    }
    showLeft();
}

void AdOverlay::ButClose() {
    // Covers a call that does not come through the button while the interstitial is still locked.
    if (close_ && !close_->interactable) return;
    // A video closed with 3.2 s left ends as closed; an interstitial ends as closed here however
    // long it was shown.
    finish(left_ <= 0 && kind_ == Kind::video ? Outcome::watched : Outcome::closed);
}

void AdOverlay::finish(Outcome outcome) {
    if (finished_) return;
    finished_ = true;
    world().destroy(gameObject());
    // The callback is moved to a local because this component has just been given up for
    // destruction. With finished_ already set, a callback that calls finish() again changes
    // nothing.
    auto done = std::move(done_);
    if (done) done(outcome);
}

}  // namespace qb
