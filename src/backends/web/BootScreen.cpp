#include "backends/web/BootScreen.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "platform/render/RenderTypes.h"

namespace qb {
namespace {

// The page's loading screen has the same colours (page/index.html), so the hand-over from the
// page's screen to the game's is seamless.
constexpr Color kBackground{28 / 255.0f, 33 / 255.0f, 56 / 255.0f, 1};
constexpr Color kTrack{13 / 255.0f, 15 / 255.0f, 28 / 255.0f, 1};
constexpr Color kFill{1.0f, 156 / 255.0f, 26 / 255.0f, 1};

void clearRect(const Rect2D& r, int framebufferHeight, const Color& colour) {
    auto x0 = static_cast<GLint>(std::lround(r.x)), x1 = static_cast<GLint>(std::lround(r.right()));
    auto y0 = static_cast<GLint>(std::lround(r.y)), y1 = static_cast<GLint>(std::lround(r.top()));
    if (x1 <= x0 || y1 <= y0) return;
    // GL counts rows from the bottom.
    glScissor(x0, framebufferHeight - y1, x1 - x0, y1 - y0);
    glClearColor(colour.r, colour.g, colour.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The bar's track and fill in framebuffer pixels (top-left origin) inside the reference area.
struct Bar {
    Rect2D track, fill;
};
Bar barIn(const Rect2D& viewport, float progress) {
    Bar out;
    // Where the page's own bar was (index.html: 320 CSS pixels of a 540-wide phone screen, 14
    // tall, just below the middle), so the bar stays in place when the game's screen takes over.
    float width = viewport.width * 0.593f;
    float height = std::max(4.0f, viewport.height * 0.0146f);
    out.track = {viewport.x + (viewport.width - width) * 0.5f, viewport.y + viewport.height * 0.5f, width, height};
    out.fill = out.track;
    out.fill.width = width * std::clamp(progress, 0.0f, 1.0f);
    return out;
}

}  // namespace

void BootScreen::draw(const CanvasScaler& canvas, float progress) {
    int fbw = canvas.framebufferWidth(), fbh = canvas.framebufferHeight();
    if (fbw <= 0 || fbh <= 0) return;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbw, fbh);
    // The page's loading screen covers the whole window, and so does this.
    glClearColor(kBackground.r, kBackground.g, kBackground.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    Bar bar = barIn(canvas.referenceViewport(), progress);
    clearRect(bar.track, fbh, kTrack);
    clearRect(bar.fill, fbh, kFill);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace qb
