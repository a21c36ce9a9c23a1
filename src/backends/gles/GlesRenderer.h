#pragma once
// Draws a DrawList with OpenGL ES 3.0 (WebGL2): instanced Lambert-lit meshes, then shadows and
// billboards, then the UI, all from the shared sprite atlas.
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/gles/GlesProgram.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteBatch.h"
#include "platform/ui/CanvasScaler.h"

namespace qb {

class GlyphAtlas;
class MeshLibrary;
class SpriteAtlas;

class GlesRenderer {
public:
    // The library, atlas and font must outlive the renderer; meshes added to the library later and
    // atlas changes are uploaded at the next render.
    GlesRenderer(const MeshLibrary& meshes, const SpriteAtlas& atlas, const GlyphAtlas* font);
    ~GlesRenderer();
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // Needs a current GL context. False with a message when the shaders do not build.
    bool init(std::string* error) {
        start();
        return prepare(error);
    }
    // init() in two halves, for a first frame that waits for nothing it does not draw. start()
    // makes the buffers (no shader), so a frame can be drawn at once; prepare() builds the shaders
    // and uploads the atlas and meshes, and a render that draws with them before then does that
    // part itself. False with a message when the shaders do not build (met then or by a render,
    // which then drew nothing with them).
    void start();
    bool prepare(std::string* error);

    // A texture of its own for UI quads (a repeating background, an avatar); rows top first.
    TextureId addTexture(int width, int height, const std::vector<std::uint8_t>& rgba, bool repeat);

    // Draws the list into the default framebuffer, the scene and the UI over the canvas's viewport
    // (the whole framebuffer). Gives the number of draw calls issued.
    int render(const DrawList& list, const CanvasScaler& canvas);
    // Draws at the lower size of `target` into an offscreen framebuffer, then scales that up to fill
    // the default framebuffer of `outWidth` x `outHeight` pixels (a lowered render resolution).
    int renderScaled(const DrawList& list, const CanvasScaler& target, int outWidth, int outHeight);
    void setLetterboxColor(Color color) { letterbox_ = color; }

    // The framebuffer as RGBA bytes, bottom row first (as GL reads it).
    std::vector<std::uint8_t> readPixels(int width, int height) const;

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0;
        GLsizei vertexCount = 0;
    };
    struct SpriteBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
    };
    // Builds the shaders once; false (and the error kept) when they do not build.
    bool programsReady();
    void syncMeshes();
    void syncAtlas();
    void setupSpriteBuffers(SpriteBuffers& b);
    int drawMeshes(const DrawList& list, const Mat4& viewProjection);
    int drawSprites(SpriteBuffers& b, const SpriteBatch& batch, const Mat4& projection);
    GLuint textureFor(TextureId id) const;

    const MeshLibrary& meshes_;
    const SpriteAtlas& atlas_;
    SpriteBatch uiBatch_, worldBatch_;
    GlesProgram meshProgram_, spriteProgram_;
    bool programsBuilt_ = false;
    std::string programError_;  // why the shaders did not build, once tried
    std::vector<GpuMesh> gpuMeshes_;
    GLuint instanceBuffer_ = 0;
    std::vector<float> instanceData_;
    SpriteBuffers uiBuffers_, worldBuffers_;
    std::vector<GLuint> textures_;  // index = TextureId; 0 is the atlas
    std::uint32_t atlasVersion_ = 0xffffffffu;
    Color letterbox_{0.05f, 0.05f, 0.07f, 1};
    // The offscreen target of renderScaled, rebuilt when its size changes.
    GLuint offscreen_ = 0, offscreenColor_ = 0, offscreenDepth_ = 0;
    int offscreenWidth_ = 0, offscreenHeight_ = 0;
};

}  // namespace qb
