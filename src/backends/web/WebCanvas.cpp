#include "backends/web/WebCanvas.h"

#include <GLES3/gl3.h>
#include <emscripten/em_asm.h>
#include <emscripten/em_js.h>
#include <emscripten/html5.h>

#include <cmath>

namespace qb {

namespace {

// Where the element shows on the page now; read at each event, since the page may have moved or
// scaled it since the last one.
EM_JS(void, qb_element_box, (const char* selector, double* out), {
    var element = document.querySelector(UTF8ToString(selector));
    var box = element ? element.getBoundingClientRect() : {left : 0, top : 0, width : 0, height : 0};
    HEAPF64[(out >> 3) + 0] = box.left;
    HEAPF64[(out >> 3) + 1] = box.top;
    HEAPF64[(out >> 3) + 2] = box.width;
    HEAPF64[(out >> 3) + 3] = box.height;
});

}  // namespace

struct WebCanvasCallbacks {
    // Presses count on the canvas; moves and releases wherever the mouse is (the document), so a
    // press dragged off the canvas and let go there cancels, as on the desktop. Every position is
    // measured from where the canvas shows, whichever element heard the event.
    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* e, void* data) {
        auto* self = static_cast<WebCanvas*>(data);
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            self->push(WebPointerEvent::Type::move, e->clientX, e->clientY);
            return EM_FALSE;
        }
        if (e->button != 0) return EM_FALSE;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            self->mouseDown_ = true;
            self->push(WebPointerEvent::Type::press, e->clientX, e->clientY);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && self->mouseDown_) {
            self->mouseDown_ = false;
            self->push(WebPointerEvent::Type::release, e->clientX, e->clientY);
        }
        return EM_TRUE;
    }
    // Touches drive the same pointer; handling them (true) keeps the page from scrolling,
    // zooming or sending the emulated mouse events a second time. A touch's later events go to
    // the element it started on, wherever the finger is.
    static EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* data) {
        auto* self = static_cast<WebCanvas*>(data);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART && self->touchId_ < 0) {
                self->touchId_ = t.identifier;
                self->push(WebPointerEvent::Type::press, t.clientX, t.clientY);
            } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE && t.identifier == self->touchId_) {
                self->push(WebPointerEvent::Type::move, t.clientX, t.clientY);
            } else if ((type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) &&
                       t.identifier == self->touchId_) {
                self->touchId_ = -1;
                // A cancelled touch releases outside every button, so it clicks nothing.
                if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
                    self->pointer_.push_back({WebPointerEvent::Type::release, {-1e6f, -1e6f}, false});
                else
                    self->push(WebPointerEvent::Type::release, t.clientX, t.clientY);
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
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, &WebCanvasCallbacks::mouse);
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
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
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

std::optional<Vec2> WebCanvas::bufferPointOf(double clientX, double clientY, const PageBox& box, int bufferWidth,
                                             int bufferHeight) {
    if (box.width <= 0 || box.height <= 0) return std::nullopt;
    double x = clientX - box.left, y = clientY - box.top;
    if (x < 0 || y < 0 || x >= box.width || y >= box.height) return std::nullopt;
    // The drawing buffer covers the element's box whatever its CSS size and the pixel ratio.
    return Vec2{static_cast<float>(x * bufferWidth / box.width), static_cast<float>(y * bufferHeight / box.height)};
}

void WebCanvas::push(WebPointerEvent::Type type, double clientX, double clientY) {
    double v[4];
    qb_element_box(selector_.c_str(), v);
    const PageBox box{v[0], v[1], v[2], v[3]};
    std::optional<Vec2> pixel =
        bufferPointOf(clientX, clientY, box, canvas_.framebufferWidth(), canvas_.framebufferHeight());
    if (!pixel) {
        // Off the element: a press or move there is no press on the game; a release cancels.
        if (type == WebPointerEvent::Type::release) pointer_.push_back({type, {-1e6f, -1e6f}, false});
        return;
    }
    Vec2 p = canvas_.toCanvas(*pixel);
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
