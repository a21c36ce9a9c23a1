/*
 * Opens a GLFW window with an OpenGL ES 3.0 context and turns its callbacks into state that the
 * game polls once a frame. The callbacks find the window object through GLFW's user pointer; size
 * changes go to the canvas scaler, which the framebuffer getters and the pointer conversion both
 * read. Real and injected pointer events share one conversion to canvas units and queue until
 * taken. The destructor shuts down GLFW as a whole, so two of these windows must not be alive at
 * once.
 */
#include "backends/desktop/DesktopWindow.h"

#include <GLES3/gl3.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace qb {

// GLFW accepts only plain function pointers, so these are static and recover the object from the
// user pointer. Being a friend of DesktopWindow lets them reach its private members.
struct DesktopWindowCallbacks {
    static DesktopWindow* self(GLFWwindow* w) { return static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w)); }
    static void framebufferSize(GLFWwindow* w, int, int) { self(w)->updateSize(); }
    static void cursor(GLFWwindow* w, double x, double y) { self(w)->pushPointer(PointerEvent::Type::move, x, y); }
    static void button(GLFWwindow* w, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        // The button callback carries no position, so the cursor is asked for it.
        double x = 0, y = 0;
        glfwGetCursorPos(w, &x, &y);
        self(w)->pushPointer(action == GLFW_PRESS ? PointerEvent::Type::press : PointerEvent::Type::release, x, y);
    }
    static void iconify(GLFWwindow* w, int iconified) { self(w)->iconified_ = iconified == GLFW_TRUE; }
    static void focus(GLFWwindow* w, int focused) {
        self(w)->focused_ = focused == GLFW_TRUE;
        // This is set once and not cleared on losing focus: backgrounded() needs to know that the
        // focus was there before it was lost.
        if (focused == GLFW_TRUE) self(w)->hadFocus_ = true;
    }
    // Escape closes the game, like the window's close button.
    static void key(GLFWwindow* w, int key, int, int action, int) {
        if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) glfwSetWindowShouldClose(w, GLFW_TRUE);
    }
};

std::unique_ptr<DesktopWindow> DesktopWindow::open(const Options& options, std::string* error) {
    if (!glfwInit()) {
        if (error) *error = "GLFW could not start (no display?)";
        return nullptr;
    }
    // Hints stay set between window creations, so they are reset before this window's own are
    // given.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    GLFWwindow* w = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (!w) {
        const char* description = nullptr;
        // GLFW owns this text and it is valid only until the library terminates, so it is copied
        // into the message before glfwTerminate.
        glfwGetError(&description);
        if (error) *error = std::string("no OpenGL ES 3.0 window: ") + (description ? description : "unknown reason");
        glfwTerminate();
        return nullptr;
    }
    // From here the destructor cleans up; the failure paths above had no object yet and did it by
    // hand.
    std::unique_ptr<DesktopWindow> window(new DesktopWindow());
    window->window_ = w;
    window->canvas_ = CanvasScaler(options.canvasReference);
    glfwMakeContextCurrent(w);
    // The swap interval applies to the current context, so this must follow
    // glfwMakeContextCurrent.
    glfwSwapInterval(options.vsync ? 1 : 0);
    glfwSetWindowUserPointer(w, window.get());
    glfwSetFramebufferSizeCallback(w, &DesktopWindowCallbacks::framebufferSize);
    glfwSetCursorPosCallback(w, &DesktopWindowCallbacks::cursor);
    glfwSetMouseButtonCallback(w, &DesktopWindowCallbacks::button);
    glfwSetKeyCallback(w, &DesktopWindowCallbacks::key);
    glfwSetWindowIconifyCallback(w, &DesktopWindowCallbacks::iconify);
    glfwSetWindowFocusCallback(w, &DesktopWindowCallbacks::focus);
    // The callbacks report only later changes, so the starting focus and size are read here.
    window->focused_ = glfwGetWindowAttrib(w, GLFW_FOCUSED) == GLFW_TRUE;
    window->hadFocus_ = window->focused_;
    window->updateSize();
    return window;
}

DesktopWindow::~DesktopWindow() {
    if (window_) glfwDestroyWindow(window_);
    glfwTerminate();
}

void DesktopWindow::updateSize() {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    canvas_.resize(w, h);
}

void DesktopWindow::pushPointer(PointerEvent::Type type, double x, double y) {
    // Cursor positions come in window units, which differ from pixels on high-density screens.
    Vec2 ratio = pixelRatio();
    Vec2 p = canvas_.toCanvas({static_cast<float>(x) * ratio.x, static_cast<float>(y) * ratio.y});
    pointer_.push_back({type, p, canvas_.insideCanvas(p)});
}

// Example: a 540-unit-wide window with a 1080-pixel framebuffer gives 2 across. A zero window size
// gives 1, which avoids dividing by zero.
Vec2 DesktopWindow::pixelRatio() const {
    int ww = 0, wh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(canvas_.framebufferWidth()) / static_cast<float>(ww) : 1;
    float sy = wh > 0 ? static_cast<float>(canvas_.framebufferHeight()) / static_cast<float>(wh) : 1;
    return {sx, sy};
}

void DesktopWindow::injectPointer(PointerEvent::Type type, Vec2 windowPoint) {
    pushPointer(type, windowPoint.x, windowPoint.y);
}

Vec2 DesktopWindow::windowPointOf(Vec2 canvasPoint) const {
    Vec2 pixel = canvas_.toPixel(canvasPoint);
    Vec2 ratio = pixelRatio();
    return {pixel.x / ratio.x, pixel.y / ratio.y};
}

void DesktopWindow::pollEvents() { glfwPollEvents(); }

// Swapping with an empty vector empties the queue, so each event is handed out once.
std::vector<PointerEvent> DesktopWindow::takePointerEvents() {
    std::vector<PointerEvent> out;
    out.swap(pointer_);
    return out;
}

bool DesktopWindow::closeRequested() const { return glfwWindowShouldClose(window_) != 0; }

void DesktopWindow::requestClose() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }

void DesktopWindow::swapBuffers() { glfwSwapBuffers(window_); }

std::string DesktopWindow::glVersion() const {
    // glGetString returns null on failure, and a std::string must not be built from null.
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return v ? v : "";
}

}  // namespace qb
