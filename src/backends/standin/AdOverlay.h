#pragma once
// The full-screen screen of the advertising stand-in: a "video" panel counting down in unscaled
// time (the game is frozen meanwhile) or an interstitial that may be closed after a while.
#include <functional>

#include "platform/core/TypeBuilder.h"

namespace qb {

class Text;
class Button;

class AdOverlay : public Component {
    QB_COMPONENT(AdOverlay)
public:
    enum class Kind { video, interstitial };
    enum class Outcome { watched, closed };

    static constexpr float kVideoSeconds = 5;
    static constexpr float kInterstitialLockSeconds = 2;

    static void describe(TypeBuilder<AdOverlay>& t);

    // Builds the overlay's objects under a new canvas root; `done` runs once, when it ends.
    static AdOverlay& open(World& world, Kind kind, std::function<void(Outcome)> done);
    // Ends the overlay with this outcome and removes it (the close control does this too).
    void finish(Outcome outcome);

    void onUpdate() override;
    void ButClose();

    Kind kind() const { return kind_; }
    float secondsLeft() const { return left_; }

private:
    Kind kind_ = Kind::video;
    float left_ = 0;
    bool finished_ = false;
    std::function<void(Outcome)> done_;
    Ref<Text> countdown_;
    Ref<Button> close_;
    void showLeft();
};

}  // namespace qb
