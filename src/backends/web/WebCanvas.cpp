#include "backends/web/WebCanvas.h"

#include <GLES3/gl3.h>
#include <emscripten/em_asm.h>
#include <emscripten/html5.h>

#include <cmath>

namespace qb {

struct WebCanvasCallbacks {
    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* e, void* data) {
        auto* self = static_cast<WebCanvas*>(data);
        if (e->button != 0) return EM_FALSE;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            self->mouseDown_ = true;
            self->push(WebPointerEvent::Type::press, e->targetX, e->targetY);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && self->mouseDown_) {
            self->mouseDown_ = false;
            self->push(WebPointerEvent::Type::release, e->targetX, e->targetY);
        }
        return EM_TRUE;
    }
    // Touches drive the same pointer; handling them (true) keeps the page from scrolling,
    // zooming or sending the emulated mouse events a second time.
    static EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* data) {
        auto* self = static_cast<WebCanvas*>(data);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART && self->touchId_ < 0) {
                self->touchId_ = t.identifier;
                self->push(WebPointerEvent::Type::press, t.targetX, t.targetY);
            } else if ((type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) &&
                       t.identifier == self->touchId_) {
                self->touchId_ = -1;
                // A cancelled touch releases outside every button, so it clicks nothing.
                if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
                    self->push(WebPointerEvent::Type::release, -1e6, -1e6);
                else
                    self->push(WebPointerEvent::Type::release, t.targetX, t.targetY);
            }
        }
        return EM_TRUE;
    }
    static EM_BOOL lost(int, const void*, void* data) {
        static_cast<WebCanvas*>(data)->lost_ = true;
        return EM_TRUE;
    }
    static EM_BOOL restored(int, const void*, void*) { return EM_TRUE; }
};

std::unique_ptr<WebCanvas> WebCanvas::open(const std::string& selector, std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attributes);
    if (context <= 0) {
        if (error) *error = "this browser gives no WebGL2 context";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<WebCanvas> canvas(new WebCanvas());
    canvas->selector_ = selector;
    canvas->context_ = static_cast<int>(context);
    const char* target = canvas->selector_.c_str();
    void* self = canvas.get();
    emscripten_set_mousedown_callback(target, self, EM_TRUE, &WebCanvasCallbacks::mouse);
    // Releases count wherever the mouse is let go, as on the desktop.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, &WebCanvasCallbacks::mouse);
    emscripten_set_touchstart_callback(target, self, EM_TRUE, &WebCanvasCallbacks::touch);
    emscripten_set_touchend_callback(target, self, EM_TRUE, &WebCanvasCallbacks::touch);
    emscripten_set_touchcancel_callback(target, self, EM_TRUE, &WebCanvasCallbacks::touch);
    emscripten_set_touchmove_callback(target, self, EM_TRUE, &WebCanvasCallbacks::touch);
    emscripten_set_webglcontextlost_callback(target, self, EM_TRUE,
                                             reinterpret_cast<em_webgl_context_callback>(&WebCanvasCallbacks::lost));
    canvas->updateSize();
    return canvas;
}

WebCanvas::~WebCanvas() {
    const char* target = selector_.c_str();
    emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_webglcontextlost_callback(target, nullptr, EM_TRUE, nullptr);
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

namespace {
// One side of the page's safe area (0 top, 1 right, 2 bottom, 3 left) in CSS pixels: the padding
// that the page's probe element takes from env(safe-area-inset-*), 0 without the probe.
double safeInsetCss(int side) {
    return EM_ASM_DOUBLE(
        {
            var probe = document.getElementById('safe-area');
            if (!probe) return 0;
            var style = getComputedStyle(probe);
            var name = $0 == 0 ? 'paddingTop' : $0 == 1 ? 'paddingRight' : $0 == 2 ? 'paddingBottom' : 'paddingLeft';
            var v = parseFloat(style[name]);
            return isFinite(v) && v > 0 ? v : 0;
        },
        side);
}
}  // namespace

void WebCanvas::updateSize() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(selector_.c_str(), &w, &h);
    double ratio = emscripten_get_device_pixel_ratio();
    int pw = static_cast<int>(std::lround(w * ratio));
    int ph = static_cast<int>(std::lround(h * ratio));
    cssWidth_ = w;
    cssHeight_ = h;
    Insets safe{static_cast<float>(safeInsetCss(3) * ratio), static_cast<float>(safeInsetCss(0) * ratio),
                static_cast<float>(safeInsetCss(1) * ratio), static_cast<float>(safeInsetCss(2) * ratio)};
    if (pw == canvas_.framebufferWidth() && ph == canvas_.framebufferHeight()) {
        if (!(safe == safe_)) {
            safe_ = safe;
            canvas_.resize(pw, ph, safe_);
        }
        return;
    }
    safe_ = safe;
    // Setting the element's size makes its drawing buffer again, even at the same size: the page
    // has usually sized it already.
    int elementWidth = 0, elementHeight = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &elementWidth, &elementHeight);
    if (elementWidth != pw || elementHeight != ph) emscripten_set_canvas_element_size(selector_.c_str(), pw, ph);
    canvas_.resize(pw, ph, safe_);
}

void WebCanvas::push(WebPointerEvent::Type type, double cssX, double cssY) {
    double sx = cssWidth_ > 0 ? canvas_.framebufferWidth() / cssWidth_ : 1;
    double sy = cssHeight_ > 0 ? canvas_.framebufferHeight() / cssHeight_ : 1;
    Vec2 p = canvas_.toCanvas({static_cast<float>(cssX * sx), static_cast<float>(cssY * sy)});
    pointer_.push_back({type, p, canvas_.insideCanvas(p)});
}

std::vector<WebPointerEvent> WebCanvas::takePointerEvents() {
    std::vector<WebPointerEvent> out;
    out.swap(pointer_);
    return out;
}

void WebCanvas::cssRectOf(Vec2 canvasMin, Vec2 canvasMax, float out[4]) const {
    // Canvas y grows upwards, pixels downwards: the top-left corner is (min.x, max.y).
    Vec2 topLeft = canvas_.toPixel({canvasMin.x, canvasMax.y});
    Vec2 bottomRight = canvas_.toPixel({canvasMax.x, canvasMin.y});
    double sx = canvas_.framebufferWidth() > 0 ? cssWidth_ / canvas_.framebufferWidth() : 1;
    double sy = canvas_.framebufferHeight() > 0 ? cssHeight_ / canvas_.framebufferHeight() : 1;
    out[0] = static_cast<float>(topLeft.x * sx);
    out[1] = static_cast<float>(topLeft.y * sy);
    out[2] = static_cast<float>((bottomRight.x - topLeft.x) * sx);
    out[3] = static_cast<float>((bottomRight.y - topLeft.y) * sy);
}

std::string WebCanvas::glVersion() const {
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return v ? v : "";
}

}  // namespace qb
