#pragma once
// The one frame path of every windowed front end (desktop and browser): owns the art (atlas, font,
// textures), the mesh library, the GLES renderer and the scene renderer, and turns the world into
// a drawn frame. The front ends differ only in how a frame is scheduled and how input arrives.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/FrameArt.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshLibrary.h"
#include "platform/ui/CanvasScaler.h"

namespace qb {

class GlesRenderer;
class Log;
class SceneRenderer;
class World;

class FrameRenderer {
public:
    // The art may be built beforehand (on another thread) or filled in through art() before init().
    FrameRenderer();
    explicit FrameRenderer(FrameArt art);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    FrameArt& art() { return art_; }

    // Need the GL context current. start(): the meshes, the renderer with its buffers and every
    // texture of the art under its name, so a frame can be drawn at once; prepare(): the shaders
    // built and the atlas and meshes uploaded (a frame drawn before that does it itself). False
    // with a message when the shaders do not build. init(): both at once.
    void start();
    bool prepare(std::string* error);
    bool init(std::string* error) {
        start();
        return prepare(error);
    }
    // The log that hears of missing art: a missing font now, and later each unknown sprite,
    // texture or mesh name once, and each run-time picture the atlas has no room for.
    void attachLog(Log& log);

    // One frame: pictures made since the last one join the atlas, the world becomes a draw list,
    // and that is drawn into the framebuffer `canvas` describes. Gives the draw calls.
    int draw(const World& world, const CanvasScaler& canvas);
    // The same where the game may lower its render resolution: a render size below the
    // framebuffer's draws at that size and scales up (0 x 0: the framebuffer's own).
    int draw(const World& world, const CanvasScaler& canvas, int renderWidth, int renderHeight);
    // The last frame's draw list again (for a screenshot of it).
    int redraw(const CanvasScaler& canvas, int renderWidth = 0, int renderHeight = 0);
    // The framebuffer as RGBA bytes, bottom row first (as GL reads it).
    std::vector<std::uint8_t> readPixels(int width, int height) const;

private:
    void build(const World& world, const CanvasScaler& canvas);

    FrameArt art_;
    std::optional<MeshLibrary> meshes_;  // built with the renderer
    std::unique_ptr<GlesRenderer> renderer_;
    std::unique_ptr<SceneRenderer> scene_;
    DrawList list_;
    std::optional<CanvasScaler> lowered_;  // the canvas at a lowered render resolution
    Log* log_ = nullptr;
};

}  // namespace qb
