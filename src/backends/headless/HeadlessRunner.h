#pragma once
// Runs a world without window, GPU or audio device, one fixed-length frame at a time.
#include <string>

#include "platform/core/World.h"
#include "platform/ui/UiLayout.h"

namespace qb {

class HeadlessRunner {
public:
    HeadlessRunner(World& world, float frameTime) : world_(world), frameTime_(frameTime) {}

    void frame() { world_.frame(frameTime_); }
    void frames(long count) {
        for (long i = 0; i < count; ++i) frame();
    }
    // Advances `seconds` of real time: that many seconds of frames at the fixed frame time.
    long framesFor(double seconds) const;
    float frameTime() const { return frameTime_; }
    World& world() { return world_; }
    PointerInput& pointer() { return pointer_; }

    // Presses and releases the pointer at the centre of `target`'s rectangle, as a finger would;
    // the one click path of the control protocol and the bot. Refuses before pressing, leaving
    // the game untouched, when the target is inactive, off the canvas, covered by another button
    // or not interactable. Returns the problem for the user, empty when a button took the click.
    std::string click(GameObject& target);

private:
    World& world_;
    float frameTime_;
    PointerInput pointer_;
};

}  // namespace qb
