#pragma once
// Layout and pointer input of the user interface, the same headless and on screen.
#include <optional>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/UiRect.h"

namespace qb {

class Button;
class Canvas;

class UiLayout {
public:
    // Rectangle of an element in canvas units, or nothing when it is not under a canvas.
    static std::optional<Rect> rectOf(const GameObject& object);
    // Rectangle of a child element given its parent's rectangle and the canvas it lies on: its
    // UiRect (or the parent's rectangle without one), with its safe-area placement if it has one.
    static Rect childRect(const GameObject& child, const Rect& parent, const Canvas& canvas);
    // Elements of every active canvas in drawing order (later ones are drawn on top).
    static std::vector<GameObject*> drawOrder(const World& world);
    // The topmost active element at a canvas point that takes pointer input.
    static GameObject* hit(const World& world, Vec2 canvasPoint);
};

// Turns pointer presses and releases into button clicks: a click is a press and a release on
// the same interactable button.
class PointerInput {
public:
    void press(World& world, Vec2 canvasPoint);
    // Returns the button that was clicked, if any.
    Button* release(World& world, Vec2 canvasPoint);

private:
    Ref<Button> pressed_;
};

}  // namespace qb
