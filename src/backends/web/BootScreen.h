#pragma once
// The game's boot screen on the canvas while the rest starts: the loading screen's colour and a
// progress bar, drawn with plain clears of the GL context (no shader, texture or font needed),
// so it can be the very first frame the module presents.
#include "platform/render/CanvasScaler.h"

namespace qb {

class BootScreen {
public:
    // Draws the whole framebuffer: the background, the bar at `progress` (0..1) in the reference area.
    static void draw(const CanvasScaler& canvas, float progress);
};

}  // namespace qb
