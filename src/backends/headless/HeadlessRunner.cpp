/*
 * Turns seconds into a count of fixed frames and clicks an object through the pointer. A click
 * takes its point from the target's rectangle and looks up what lies there before it sends a press
 * and a release.
 */
#include "backends/headless/HeadlessRunner.h"

#include <cmath>
#include <optional>

#include "platform/ui/Widgets.h"

namespace qb {

long HeadlessRunner::framesFor(double seconds) const {
    if (seconds <= 0) return 0;
    // Rounds to the nearest frame: 1 s at a frame time of 0.03 is 33.3, so 33 frames.
    return static_cast<long>(std::llround(seconds / static_cast<double>(frameTime_)));
}

std::string HeadlessRunner::click(GameObject& target) {
    World& world = world_;
    if (!target.activeInHierarchy()) return world.pathOf(target) + " is not active";
    std::optional<Rect> rect = UiLayout::rectOf(target);
    if (!rect) return world.pathOf(target) + " is not on a canvas";
    Vec2 at = rect->center();
    GameObject* hit = UiLayout::hit(world, at);
    Button* reached = nullptr;
    // Climbs from the object hit to the nearest button, so a label inside a button counts as that
    // button.
    for (GameObject* o = hit; o && !reached; o = o->parent()) reached = o->getComponent<Button>();
    if (reached && &reached->gameObject() != &target && hit != &target)
        return world.pathOf(target) + " is covered: the click went to " + world.pathOf(reached->gameObject());
    if (Button* b = target.getComponent<Button>(); b && !b->interactable)
        return world.pathOf(target) + " is not interactable";
    pointer_.press(world, at);
    if (!pointer_.release(world, at))
        return "the pointer at " + world.pathOf(target) + " hit " +
               (hit ? world.pathOf(*hit) : std::string("nothing")) + ", no button there";
    return {};
}

}  // namespace qb
