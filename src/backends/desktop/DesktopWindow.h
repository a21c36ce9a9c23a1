#pragma once
// A resizable portrait GLFW window with an OpenGL ES 3.0 context over EGL; pointer input comes
// out in canvas units through the CanvasScaler.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/CanvasScaler.h"

struct GLFWwindow;

namespace qb {

struct PointerEvent {
    enum class Type { press, release, move };
    Type type = Type::move;
    Vec2 position;        // canvas units, bottom-left origin
    bool inside = false;  // on the canvas (a release may come from outside the window)
};

class DesktopWindow {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Quillbrook";
        bool vsync = true;
        bool resizable = true;
        // The canvas's reference size (the game's portrait 720 x 1280 unless a small window of
        // another shape lays out its own).
        Vec2 canvasReference{CanvasScaler::kReferenceWidth, CanvasScaler::kReferenceHeight};
    };

    // Null with a message in `error` when GLFW or the GL context cannot start.
    static std::unique_ptr<DesktopWindow> open(const Options& options, std::string* error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Gathers window events; pointer events queue until taken.
    void pollEvents();
    std::vector<PointerEvent> takePointerEvents();
    // Queues a pointer event at a window position (window units, top-left origin) as if the mouse
    // had done it; scripted runs click through the same path as a person.
    void injectPointer(PointerEvent::Type type, Vec2 windowPoint);
    // Window position (window units) of a canvas point, the inverse of what pointer events go through.
    Vec2 windowPointOf(Vec2 canvasPoint) const;
    bool closeRequested() const;
    // Asks the window to close (the loop ends after the frame).
    void requestClose();
    // In the background: minimised, or the focus went elsewhere after the window had it once
    // (some display servers never give a new window the focus).
    bool backgrounded() const { return iconified_ || (hadFocus_ && !focused_); }
    void swapBuffers();

    const CanvasScaler& canvas() const { return canvas_; }
    int framebufferWidth() const { return canvas_.framebufferWidth(); }
    int framebufferHeight() const { return canvas_.framebufferHeight(); }
    // The context's GL_VERSION string, for the log.
    std::string glVersion() const;

private:
    DesktopWindow() = default;
    void updateSize();
    void pushPointer(PointerEvent::Type type, double x, double y);
    // Framebuffer pixels per window unit on each axis (above 1 on high-density screens).
    Vec2 pixelRatio() const;

    GLFWwindow* window_ = nullptr;
    CanvasScaler canvas_;
    std::vector<PointerEvent> pointer_;
    bool iconified_ = false;
    bool focused_ = false;
    bool hadFocus_ = false;

    friend struct DesktopWindowCallbacks;
};

}  // namespace qb
