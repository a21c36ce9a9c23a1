#pragma once
// Building blocks of the stand-ins' own screens (ad overlays, banner, login dialog): user-interface
// objects made in code under a canvas root of their own, drawn above the game's.
#include <string>

#include "platform/core/World.h"
#include "platform/math/Math.h"

namespace qb {

class Text;
class Button;
class Image;

namespace standin_ui {

// A root with a canvas, kept across scene loads.
GameObject& canvasRoot(World& world, std::string name);
// An element placed by anchors (0..1 of the parent) plus a size in canvas units around `offset`.
GameObject& element(World& world, GameObject& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax,
                    Vec2 size = {0, 0}, Vec2 offset = {0, 0});
Image& image(GameObject& object, Color color, std::string sprite = {}, bool takesInput = true);
Text& text(GameObject& object, std::string text, float size, Color color = {1, 1, 1, 1});
// A button calling `method` of the component type named `component` on `target`.
Button& button(GameObject& object, GameObject& target, std::string component, std::string method,
               std::string argument = {});

}  // namespace standin_ui
}  // namespace qb
