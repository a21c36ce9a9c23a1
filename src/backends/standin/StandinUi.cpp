#include "backends/standin/StandinUi.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace qb::standin_ui {

GameObject& canvasRoot(World& world, std::string name) {
    GameObject& root = world.createObject(std::move(name));
    root.addComponent<Canvas>();
    world.keepAcrossScenes(root);
    return root;
}

GameObject& element(World& world, GameObject& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size,
                    Vec2 offset) {
    GameObject& o = world.createObject(std::move(name), &parent);
    UiRect& rect = o.addComponent<UiRect>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    // With the pivot in the middle, a change of size grows the element equally to both sides.
    rect.pivot = {0.5f, 0.5f};
    rect.size = size;
    rect.position = offset;
    return o;
}

Image& image(GameObject& object, Color color, std::string sprite, bool takesInput) {
    Image& i = object.addComponent<Image>();
    i.color = color;
    i.sprite.name = std::move(sprite);
    i.raycastTarget = takesInput;
    return i;
}

Text& text(GameObject& object, std::string content, float size, Color color) {
    Text& t = object.addComponent<Text>();
    t.text = std::move(content);
    t.fontSize = size;
    t.color = color;
    return t;
}

Button& button(GameObject& object, GameObject& target, std::string component, std::string method,
               std::string argument) {
    Button& b = object.addComponent<Button>();
    // The handler is held as names, so renaming a component or method in C++ breaks the button
    // without a compile error.
    b.onClick.target = &target;
    b.onClick.component = std::move(component);
    b.onClick.method = std::move(method);
    // An empty argument leaves the binding's own default untouched.
    if (!argument.empty()) b.onClick.argument = std::move(argument);
    return b;
}

}  // namespace qb::standin_ui
