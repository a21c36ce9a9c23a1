/*
 * Turns the world into a DrawList and hands it to the GLES renderer. start() has to run first,
 * since it makes the renderer and the scene renderer the drawing methods rely on; prepare() calls
 * it itself. Both draw() forms go through build(), which fills the shared list_, and redraw()
 * submits that list again without looking at the world.
 */
#include "main/FrameRenderer.h"

#include "backends/gles/GlesRenderer.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/SceneRenderer.h"

namespace qb {

// The constructors and the destructor are defined here because destroying the unique_ptr members
// needs GlesRenderer and SceneRenderer complete, and the header only declares them.
FrameRenderer::FrameRenderer() = default;
FrameRenderer::FrameRenderer(FrameArt art) : art_(std::move(art)) {}
FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::start() {
    // Makes later calls do nothing, so prepare() can call start() again after init() has.
    if (renderer_) return;
    meshes_.emplace();
    renderer_ = std::make_unique<GlesRenderer>(*meshes_, art_.atlas(), art_.font());
    renderer_->start();
    scene_ = std::make_unique<SceneRenderer>(art_.atlas());
    for (const TextureArt& texture : art_.textures())
        scene_->setTexture(texture.name,
                           renderer_->addTexture(texture.width, texture.height, texture.rgba, texture.repeat));
    scene_->setLog(log_);
}

bool FrameRenderer::prepare(std::string* error) {
    start();
    return renderer_->prepare(error);
}

void FrameRenderer::attachLog(Log& log) {
    log_ = &log;
    // Before start() there is no scene renderer yet; start() then passes the stored log on.
    if (scene_) scene_->setLog(log_);
    if (!art_.hasFont()) log.print("render: font missing, text is not drawn");
}

void FrameRenderer::build(const World& world, const CanvasScaler& canvas) {
    // Pictures made during the frame (an avatar, say) join the atlas before anything names them in a draw.
    if (const PictureLibrary* pictures = world.findService<PictureLibrary>())
        for (const std::string& name : art_.takePictures(*pictures))
            if (log_) log_->print("render: no room in the atlas for the picture '" + name + "'");
    const Vec2 screen = canvas.size();
    scene_->build(world, list_, screen.x / screen.y);
}

int FrameRenderer::draw(const World& world, const CanvasScaler& canvas) {
    build(world, canvas);
    return renderer_->render(list_, canvas);
}

int FrameRenderer::draw(const World& world, const CanvasScaler& canvas, int renderWidth, int renderHeight) {
    build(world, canvas);
    return redraw(canvas, renderWidth, renderHeight);
}

int FrameRenderer::redraw(const CanvasScaler& canvas, int renderWidth, int renderHeight) {
    const int fw = canvas.framebufferWidth(), fh = canvas.framebufferHeight();
    // A non-positive size, or one that reaches the framebuffer's in both directions, draws
    // unscaled. Against 1920 x 1080, both 1280 x 720 and 2560 x 720 go on to the scaled path.
    if (renderWidth <= 0 || renderHeight <= 0 || (renderWidth >= fw && renderHeight >= fh))
        return renderer_->render(list_, canvas);
    if (!lowered_) lowered_.emplace(canvas.reference());
    lowered_->resize(renderWidth, renderHeight);
    return renderer_->renderScaled(list_, *lowered_, fw, fh);
}

std::vector<std::uint8_t> FrameRenderer::readPixels(int width, int height) const {
    return renderer_->readPixels(width, height);
}

}  // namespace qb
