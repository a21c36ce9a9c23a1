// Opens the desktop window and draws the renderer's test scene; with --screenshot it renders a
// few frames, writes the last one to a PNG and exits.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backends/desktop/DesktopWindow.h"
#include "backends/desktop/PngWriter.h"
#include "backends/desktop/demo/DemoScene.h"
#include "backends/gles/GlesRenderer.h"
#include "platform/render/DefaultSprites.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/SpriteAtlas.h"

// Exits with 2 for bad arguments and 1 when the font, window, renderer or picture fails.
int main(int argc, char** argv) {
    std::string screenshot;
    // 0 means no limit, running until the window closes. The parser refuses 0, so it can only be
    // the default.
    int frames = 0;
    qb::DesktopWindow::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last without its value fails the i + 1 test and ends up in the usage
        // message.
        if (a == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (a == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            // "12x" stops at the x and is refused; an empty value converts to 0 and fails the
            // lower bound. The range check also makes the cast to int below lossless.
            if (*end != '\0' || n < 1 || n > 100000) {
                std::fprintf(stderr, "render_demo: --frames needs a count from 1 to 100000\n");
                return 2;
            }
            frames = static_cast<int>(n);
        } else if (a == "--size" && i + 1 < argc) {
            // Both numbers must be read: "800x600" gives 2, while "800" gives 1 and is refused.
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2 || options.width < 1 ||
                options.height < 1 || options.width > 8192 || options.height > 8192) {
                std::fprintf(stderr, "render_demo: --size needs WIDTHxHEIGHT\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: render_demo [--size WxH] [--screenshot FILE --frames N]\n");
            return 2;
        }
    }
    // A screenshot needs a last frame to write, so without --frames it gets five. A count without
    // a screenshot still ends the run and prints the totals.
    if (!screenshot.empty() && frames == 0) frames = 5;

    std::string fontPath = std::string(QB_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf";
    auto font = qb::GlyphAtlas::fromFile(fontPath);
    if (!font) {
        std::fprintf(stderr, "render_demo: cannot load font %s\n", fontPath.c_str());
        return 1;
    }
    qb::SpriteAtlas atlas;
    atlas.addFont(*font);
    qb::DefaultSprites::addTo(atlas);
    qb::MeshLibrary meshes;

    std::string error;
    // The window comes before the renderer, whose init needs a current context, and as an earlier
    // local it is also destroyed after it.
    auto window = qb::DesktopWindow::open(options, &error);
    if (!window) {
        std::fprintf(stderr, "render_demo: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "render_demo: %s\n", window->glVersion().c_str());
    // The renderer gets the address of the value inside font, which lives until main returns.
    qb::GlesRenderer renderer(meshes, atlas, &*font);
    if (!renderer.init(&error)) {
        std::fprintf(stderr, "render_demo: %s\n", error.c_str());
        return 1;
    }

    qb::DemoScene scene(atlas);
    qb::DrawList list;
    const float frameTime = 1.0f / 60.0f;
    for (int frame = 0; frames == 0 || frame < frames; ++frame) {
        window->pollEvents();
        if (window->closeRequested()) break;
        // Taking the events every frame also keeps the queue from growing, since mouse moves are
        // queued too although only presses are printed.
        for (const qb::PointerEvent& e : window->takePointerEvents())
            if (e.type == qb::PointerEvent::Type::press)
                std::fprintf(stderr, "press at canvas %.0f %.0f%s\n", e.position.x, e.position.y,
                             e.inside ? "" : " (outside)");
        // Scene time comes from the frame number and not from a clock, so a given frame has the
        // same time in every run: the fifth is at 4/60 of a second.
        scene.fill(list, static_cast<float>(frame) * frameTime);
        int calls = renderer.render(list, window->canvas());
        bool last = frames > 0 && frame == frames - 1;
        if (last) {
            // The totals go to standard output and other messages to standard error, so a script
            // can capture the totals alone.
            std::printf("frames=%d draw_calls=%d planned_draw_calls=%d instances=%zu\n", frames, calls,
                        list.drawCallCount(), list.instanceCount());
            if (!screenshot.empty()) {
                int w = window->framebufferWidth(), h = window->framebufferHeight();
                // The pixels are read before swapBuffers, after which the back buffer's contents
                // are undefined.
                if (!qb::writePng(screenshot, renderer.readPixels(w, h), w, h)) {
                    std::fprintf(stderr, "render_demo: cannot write %s\n", screenshot.c_str());
                    return 1;
                }
            }
        }
        window->swapBuffers();
    }
    return 0;
}
