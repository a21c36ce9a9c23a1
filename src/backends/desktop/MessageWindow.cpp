/*
 * Builds a one-off scene with its own window, atlas, renderer and World, and runs it until the
 * window is asked to close. Each pass turns queued window events into presses and releases,
 * advances the world, builds a draw list and renders it; a release that PointerInput resolves to
 * the OK button requests the close. Given a screenshot path and a frame count, the loop ends by
 * itself after writing the picture. All objects are locals destroyed in reverse order, so the
 * renderer goes before the window that holds its GL context.
 */
#include "backends/desktop/MessageWindow.h"

#include <optional>

#include "backends/desktop/DesktopWindow.h"
#include "backends/desktop/PngWriter.h"
#include "backends/gles/GlesRenderer.h"
#include "platform/PlatformTypes.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/DefaultSprites.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace qb {
namespace {

// The window, its scaler and the Canvas component all take this size; they must agree for the
// layout below to fit.
constexpr int kWidth = 560, kHeight = 240;

// The window's framebuffer is the little screen its canvas is laid out for.
class MessageScreen : public PlatformServices {
public:
    explicit MessageScreen(const DesktopWindow& window) : window_(window) {}
    int screenWidth() const override { return window_.framebufferWidth(); }
    int screenHeight() const override { return window_.framebufferHeight(); }

private:
    const DesktopWindow& window_;
};

// Callers keep the returned reference as the parent of later elements, so it has to stay valid
// while the world gains more objects.
GameObject& element(World& world, GameObject& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax,
                    Vec2 size = {0, 0}, Vec2 offset = {0, 0}) {
    GameObject& o = world.createObject(std::move(name), &parent);
    UiRect& rect = o.addComponent<UiRect>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.size = size;
    rect.position = offset;
    return o;
}

// The panel passes false for takesInput and the OK button true, which keeps the panel behind the
// button from being a pointer target.
void image(GameObject& o, Color color, std::string sprite, bool takesInput) {
    Image& i = o.addComponent<Image>();
    i.color = color;
    i.sprite.name = std::move(sprite);
    i.raycastTarget = takesInput;
}

// Returns the component so that a caller can set more on it, as the body text does to turn its
// outline off.
Text& text(GameObject& o, std::string content, float size, Color color = {1, 1, 1, 1}) {
    Text& t = o.addComponent<Text>();
    t.text = std::move(content);
    t.fontSize = size;
    t.color = color;
    return t;
}

}  // namespace

bool showMessageWindow(const MessageWindowOptions& options, std::string* error) {
    DesktopWindow::Options windowOptions;
    windowOptions.width = kWidth;
    windowOptions.height = kHeight;
    windowOptions.title = options.title;
    windowOptions.resizable = false;
    windowOptions.canvasReference = {kWidth, kHeight};
    std::unique_ptr<DesktopWindow> window = DesktopWindow::open(windowOptions, error);
    if (!window) return false;

    // A font that fails to load does not stop the window: the atlas goes without it and the
    // renderer is given null.
    std::optional<GlyphAtlas> font = GlyphAtlas::fromFile(options.font.string());
    SpriteAtlas atlas;
    if (font) atlas.addFont(*font);
    DefaultSprites::addTo(atlas);
    MeshLibrary meshes;
    GlesRenderer renderer(meshes, atlas, font ? &*font : nullptr);
    // Needs the GL context that DesktopWindow::open made current.
    if (!renderer.init(error)) return false;
    SceneRenderer sceneRenderer(atlas);

    TypeRegistry types;
    registerPlatformTypes(types);
    Log log;
    World world(types, log);
    MessageScreen screen(*window);
    world.setPlatform(&screen);

    GameObject& root = world.createObject("Message");
    Canvas& canvas = root.addComponent<Canvas>();
    canvas.referenceWidth = kWidth;
    canvas.referenceHeight = kHeight;
    GameObject& panel = element(world, root, "Panel", {0, 0}, {1, 1});
    image(panel, {0.11f, 0.13f, 0.22f, 1}, {}, false);
    GameObject& heading = element(world, panel, "Heading", {0, 1}, {1, 1}, {-40, 48}, {0, -40});
    text(heading, options.heading, 30, {1, 0.82f, 0.4f, 1});
    GameObject& body = element(world, panel, "Text", {0, 0.5f}, {1, 0.5f}, {-40, 90}, {0, 10});
    text(body, options.text, 20, {0.95f, 0.94f, 0.9f, 1}).outline = false;
    GameObject& ok = element(world, panel, "ButOk", {0.5f, 0}, {0.5f, 0}, {160, 52}, {0, 44});
    image(ok, {1, 0.61f, 0.1f, 1}, "button", true);
    Button& okButton = ok.addComponent<Button>();
    text(element(world, ok, "Label", {0, 0}, {1, 1}), "OK", 28);

    PointerInput pointer;
    DrawList list;
    // Both must be set; a path without a count, or a count without a path, leaves the window
    // interactive.
    bool scripted = !options.screenshot.empty() && options.frames > 0;
    for (long frame = 0; !window->closeRequested(); ++frame) {
        window->pollEvents();
        for (const PointerEvent& e : window->takePointerEvents()) {
            // A press counts only on the canvas, but a release is passed on from anywhere, so a
            // press dragged outside still gets its end.
            if (e.type == PointerEvent::Type::press && e.inside)
                pointer.press(world, e.position);
            else if (e.type == PointerEvent::Type::release && pointer.release(world, e.position) == &okButton)
                window->requestClose();
        }
        // The step is fixed at a sixtieth of a second, whatever the real time between frames.
        world.frame(1.0f / 60);
        const Vec2 size = window->canvas().size();
        sceneRenderer.build(world, list, size.x / size.y);
        renderer.render(list, window->canvas());
        // The frame index starts at 0: with frames = 3, the picture is taken when frame is 2, the
        // third one drawn. It is read before any swap, because swapping leaves the back buffer
        // undefined.
        if (scripted && frame + 1 >= options.frames) {
            int w = window->framebufferWidth(), h = window->framebufferHeight();
            if (!writePng(options.screenshot.string(), renderer.readPixels(w, h), w, h)) {
                if (error) *error = "cannot write " + options.screenshot.string();
                return false;
            }
            break;
        }
        window->swapBuffers();
    }
    return true;
}

}  // namespace qb
