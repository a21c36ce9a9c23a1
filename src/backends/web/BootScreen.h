#pragma once
// The game's boot screen on the canvas while the rest starts: the page's loading-screen colour
// over the whole canvas, drawn with a plain clear of the GL context (no shader, texture or font
// needed), so it can be the very first frame the module presents. The page keeps its title, bar
// and status in front of it until the menu is drawn; the start-up's progress moves that bar.
#include "platform/ui/CanvasScaler.h"

namespace qb {

class BootScreen {
public:
    // Draws the whole framebuffer in the loading screen's colour.
    static void draw(const CanvasScaler& canvas);
};

}  // namespace qb
