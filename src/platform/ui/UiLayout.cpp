/*
 * Finds where interface elements lie, which one is under the pointer, and when a press and release
 * make a click. Rectangles are computed on demand from the canvas down through each parent, and
 * hit testing walks the drawing order backwards with those same rectangles. PointerInput keeps
 * just the pressed button between its two calls, so a release depends on the press before it.
 */
#include "platform/ui/UiLayout.h"

#include "platform/core/WorldResolver.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

namespace qb {

// The anchors span a box in the parent, size is added to that span, and the result is scaled about
// the pivot. In a 720 x 1280 parent, anchors (0, 1) to (1, 1), size (-40, 100), pivot (0.5, 1) and
// position (0, -20) give x 20, y 1160, width 680, height 100.
Rect UiRect::place(const Rect& parent, Vec2 scale) const {
    Vec2 boxMin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vec2 boxMax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    Vec2 rectSize{(boxMax.x - boxMin.x + size.x) * scale.x, (boxMax.y - boxMin.y + size.y) * scale.y};
    Vec2 pivotPoint{boxMin.x + (boxMax.x - boxMin.x) * pivot.x + position.x,
                    boxMin.y + (boxMax.y - boxMin.y) * pivot.y + position.y};
    return {pivotPoint.x - pivot.x * rectSize.x, pivotPoint.y - pivot.y * rectSize.y, rectSize.x, rectSize.y};
}

void Slider::setValue(float v) {
    if (v < minValue) v = minValue;
    if (v > maxValue) v = maxValue;
    if (wholeNumbers) v = static_cast<float>(static_cast<int>(v + 0.5f));
    value_ = v;
}

Rect UiLayout::childRect(const GameObject& child, const Rect& parent, const Canvas& canvas) {
    const UiRect* placement = child.getComponent<UiRect>();
    Vec3 s = child.localScale();
    Vec2 scale{s.x, s.y};
    Rect laidOut = placement ? placement->place(parent, scale) : parent;
    if (const SafeArea* safe = child.getComponent<SafeArea>()) return safe->adjust(placement, scale, laidOut, canvas);
    return laidOut;
}

namespace {
// Climbs to the nearest Canvas, the object itself included, then applies childRect on the way back
// down. The canvas pointer is set whenever a rectangle is returned, so dereferencing it after the
// check is sound.
std::optional<Rect> rectUnder(const GameObject& object, const Canvas*& canvas) {
    if (const Canvas* own = object.getComponent<Canvas>()) {
        canvas = own;
        return own->rect();
    }
    if (!object.parent()) return std::nullopt;
    std::optional<Rect> parent = rectUnder(*object.parent(), canvas);
    if (!parent) return std::nullopt;
    return UiLayout::childRect(object, *parent, *canvas);
}
}  // namespace

std::optional<Rect> UiLayout::rectOf(const GameObject& object) {
    const Canvas* canvas = nullptr;
    return rectUnder(object, canvas);
}

namespace {
void collect(GameObject& object, std::vector<GameObject*>& out) {
    // An inactive object drops its whole subtree. Parents go in before their children, so children
    // are drawn over them.
    if (!object.activeInHierarchy()) return;
    out.push_back(&object);
    for (GameObject* c : object.children()) collect(*c, out);
}
}  // namespace

std::vector<GameObject*> UiLayout::drawOrder(const World& world) {
    std::vector<GameObject*> out;
    for (GameObject* root : world.roots())
        if (root->drawnInTree() && root->getComponent<Canvas>()) collect(*root, out);
    return out;
}

GameObject* UiLayout::hit(const World& world, Vec2 point) {
    std::vector<GameObject*> order = drawOrder(world);
    // Backwards through the drawing order, so the element drawn last is tested first. An image
    // that is a raycast target stops the search even when no button owns it, and so shields what
    // lies behind.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        const Image* image = o->getComponent<Image>();
        bool takesInput = (image && image->raycastTarget) || o->getComponent<Button>();
        if (!takesInput) continue;
        std::optional<Rect> r = rectOf(*o);
        if (r && r->contains(point)) return o;
    }
    return nullptr;
}

namespace {
// The button that owns a hit element: the element itself or its nearest ancestor with one.
Button* buttonFor(GameObject* o) {
    for (; o; o = o->parent())
        if (Button* b = o->getComponent<Button>()) return b;
    return nullptr;
}
}  // namespace

void PointerInput::press(World& world, Vec2 point) {
    // The hit may be an image inside the button, so its ancestors are searched too. A button that
    // is not interactable still ends that search, and the press then counts for nothing.
    Button* b = buttonFor(UiLayout::hit(world, point));
    if (b && b->interactable) {
        b->pressed = true;
        pressed_ = b;
    } else {
        pressed_ = nullptr;
    }
}

Button* PointerInput::release(World& world, Vec2 point) {
    Button* was = pressed_.get();
    // Forgotten before any action runs, so one press yields at most one click.
    pressed_ = nullptr;
    if (!was) return nullptr;
    // Cleared ahead of the checks, so a button also stops looking held when the pointer is let go
    // elsewhere.
    was->pressed = false;
    Button* now = buttonFor(UiLayout::hit(world, point));
    // The button may have been disabled or deactivated since the press, so its state is tested
    // again here.
    if (now != was || !was->interactable || !was->isActive()) return nullptr;
    WorldResolver resolver(world);
    // Copied first: the action may change the button's bindings.
    std::vector<Binding> also = was->alsoOnClick;
    was->onClick.invoke(resolver);
    for (const Binding& b : also) b.invoke(resolver);
    return was;
}

}  // namespace qb
