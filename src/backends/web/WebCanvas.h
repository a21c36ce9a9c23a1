#pragma once
// The page's canvas as the game's screen: a WebGL2 context, the drawing buffer kept at the
// element's size times the device pixel ratio, the page's safe area, and mouse and touch input in
// canvas units through the CanvasScaler.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/CanvasScaler.h"

namespace qb {

struct WebPointerEvent {
    enum class Type { press, release, move };
    Type type = Type::press;
    Vec2 position;        // canvas units, bottom-left origin
    bool inside = false;  // on the canvas (a release may come from off it)
};

// Where the canvas element shows on the page: its border box in CSS pixels from the viewport's
// top-left corner, as getBoundingClientRect() gives it (letterboxed, scaled by CSS, anywhere).
struct PageBox {
    double left = 0, top = 0, width = 0, height = 0;
};

class WebCanvas {
public:
    // Null with a message in `error` when the browser gives no WebGL2 context.
    static std::unique_ptr<WebCanvas> open(const std::string& selector, std::string* error);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Follows the element's size and the pixel ratio; call once a frame before drawing.
    void updateSize();
    std::vector<WebPointerEvent> takePointerEvents();
    // The element's rectangle (CSS pixels from its top-left) of a canvas-unit rectangle.
    void cssRectOf(Vec2 canvasMin, Vec2 canvasMax, float out[4]) const;

    const CanvasScaler& canvas() const { return canvas_; }
    // The page's safe area (env(safe-area-inset-*)) in drawing-buffer pixels.
    Insets safeArea() const { return safe_; }
    // A page point (CSS pixels from the viewport's corner, as a mouse or touch event's clientX
    // and clientY) in drawing-buffer pixels (top-left origin), given where the element shows and
    // its drawing-buffer size; nothing when the point lies outside the element.
    static std::optional<Vec2> bufferPointOf(double clientX, double clientY, const PageBox& box, int bufferWidth,
                                             int bufferHeight);

    bool contextLost() const { return lost_; }
    std::string glVersion() const;

private:
    WebCanvas() = default;
    // A pointer event at a page point. A release off the element lands far outside every
    // button, so it cancels the press as a finger lifted off a button does.
    void push(WebPointerEvent::Type type, double clientX, double clientY);

    std::string selector_;
    int context_ = 0;
    double cssWidth_ = 0, cssHeight_ = 0;
    CanvasScaler canvas_;
    Insets safe_;
    std::vector<WebPointerEvent> pointer_;
    long touchId_ = -1;  // the finger that acts as the pointer; others are ignored
    bool mouseDown_ = false;
    bool lost_ = false;

    friend struct WebCanvasCallbacks;
};

}  // namespace qb
