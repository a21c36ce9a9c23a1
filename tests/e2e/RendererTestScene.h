#pragma once
// The renderer start test's scene: a small battlefield with a squad, enemies, a tower and a HUD.
#include "platform/render/DrawList.h"

namespace qb {

class SpriteAtlas;

class RendererTestScene {
public:
    explicit RendererTestScene(const SpriteAtlas& atlas) : atlas_(atlas) {}
    // Fills the list for time `seconds` (units bob a little so motion shows in a window).
    void fill(DrawList& list, float seconds) const;

private:
    void world(DrawList& list, float seconds) const;
    void hud(DrawList& list) const;
    const SpriteAtlas& atlas_;
};

}  // namespace qb
