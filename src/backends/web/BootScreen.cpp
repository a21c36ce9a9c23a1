#include "backends/web/BootScreen.h"

#include <GLES3/gl3.h>

#include "platform/render/RenderTypes.h"

namespace qb {
namespace {

// The page's loading screen has this colour (page/index.html); its title, bar and status stay in
// front of this screen until the menu is drawn, so the hand-over shows no change at all.
constexpr Color kBackground{28 / 255.0f, 33 / 255.0f, 56 / 255.0f, 1};

}  // namespace

void BootScreen::draw(const CanvasScaler& canvas) {
    int fbw = canvas.framebufferWidth(), fbh = canvas.framebufferHeight();
    if (fbw <= 0 || fbh <= 0) return;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbw, fbh);
    glClearColor(kBackground.r, kBackground.g, kBackground.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace qb
