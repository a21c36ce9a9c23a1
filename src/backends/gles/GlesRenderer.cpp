/*
 * Turns a DrawList into OpenGL ES draw calls in three passes: instanced meshes that write depth,
 * world sprites tested against that depth, then UI sprites with no depth test. Meshes and the
 * atlas are mirrored into GL objects lazily: the sync methods compare a count or a version and
 * upload what is missing. start() has to run before the texture list is indexed, because it
 * reserves slot 0 for the atlas; the shaders build separately, on first need. renderScaled() wraps
 * render() by binding an offscreen framebuffer first and stretching the result onto the default
 * one.
 */
#include "backends/gles/GlesRenderer.h"

#include <cmath>
#include <cstddef>

#include "backends/gles/GlesShaders.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/SpriteAtlas.h"

namespace qb {
namespace {

// The mesh shader reads these as five vec4 attributes at locations 2 to 6, 20 * 4 = 80 bytes per
// instance. This number, the packing in drawMeshes and the shader's locations must change
// together.
constexpr int kInstanceFloats = 20;  // model matrix + colour

// With a buffer bound, GL reads this pointer parameter as a byte offset into the buffer, not as an
// address.
const void* offsetOf(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// The caller owns the returned name and must delete it; the texture is left bound on the active
// unit. The length of rgba is not checked here, so it must hold width * height * 4 bytes.
GLuint makeTexture(int width, int height, const std::uint8_t* rgba, bool repeat) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // No mipmaps are uploaded, while GL's default minifying filter expects them. Without this line
    // the texture would count as incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return tex;
}

}  // namespace

GlesRenderer::GlesRenderer(const MeshLibrary& meshes, const SpriteAtlas& atlas, const GlyphAtlas* font)
    : meshes_(meshes), atlas_(atlas), uiBatch_(atlas, font), worldBatch_(atlas, font) {}

// Needs the GL context still current. GL ignores a delete of name 0, so the sprite buffer loop
// does nothing if start() never ran, and an atlas slot that is still 0 is skipped.
GlesRenderer::~GlesRenderer() {
    for (GpuMesh& m : gpuMeshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
    }
    for (SpriteBuffers* b : {&uiBuffers_, &worldBuffers_}) {
        glDeleteVertexArrays(1, &b->vao);
        glDeleteBuffers(1, &b->vbo);
        glDeleteBuffers(1, &b->ibo);
    }
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    if (offscreen_) glDeleteFramebuffers(1, &offscreen_);
    if (offscreenColor_) glDeleteRenderbuffers(1, &offscreenColor_);
    if (offscreenDepth_) glDeleteRenderbuffers(1, &offscreenDepth_);
}

void GlesRenderer::start() {
    // The reserved atlas slot doubles as the mark that setup has run, so the repeated calls from
    // prepare, addTexture and render do no second setup.
    if (!textures_.empty()) return;
    glGenBuffers(1, &instanceBuffer_);
    setupSpriteBuffers(uiBuffers_);
    setupSpriteBuffers(worldBuffers_);
    // A placeholder name until syncAtlas makes the real texture; it keeps index 0 from going to
    // addTexture.
    textures_.push_back(0);
}

bool GlesRenderer::prepare(std::string* error) {
    start();
    if (!programsReady()) {
        if (error) *error = programError_;
        return false;
    }
    // Relies on start() above, since syncAtlas reads textures_[0] without a size check.
    syncAtlas();
    syncMeshes();
    return true;
}

bool GlesRenderer::programsReady() {
    if (programsBuilt_) return true;
    // A failed build is remembered by its non-empty message and not tried again, so a frame loop
    // does not recompile the same failing sources at each draw.
    if (!programError_.empty()) return false;
    std::string error;
    if (!meshProgram_.build(gles_shaders::kMeshVertex, gles_shaders::kMeshFragment, &error) ||
        !spriteProgram_.build(gles_shaders::kSpriteVertex, gles_shaders::kSpriteFragment, &error)) {
        // The fallback text keeps the message non-empty; an empty one would read as "not tried
        // yet" in the check above.
        programError_ = error.empty() ? "the renderer's shaders did not build" : error;
        return false;
    }
    programsBuilt_ = true;
    return true;
}

void GlesRenderer::setupSpriteBuffers(SpriteBuffers& b) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    // The element buffer binding is stored in the vertex array, so drawSprites gets it back by
    // binding the array. The GL_ARRAY_BUFFER binding is not: each attribute pointer captures the
    // buffer bound when it is set, so the vbo must be bound before the calls below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    const GLsizei stride = sizeof(SpriteVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(SpriteVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(SpriteVertex, u)));
    glEnableVertexAttribArray(2);
    // Four bytes from r onward, normalized so that 255 reaches the shader as 1.0. The colour
    // fields must stay adjacent and in this order in SpriteVertex.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offsetOf(offsetof(SpriteVertex, r)));
    glEnableVertexAttribArray(3);
    // Four adjacent floats from localX: the sprite fragment shader takes them as local x and y,
    // fill method and fill amount.
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(SpriteVertex, localX)));
    glBindVertexArray(0);
}

// Appends in id order, so an index in gpuMeshes_ equals the MeshId. With 3 meshes uploaded and 5
// in the library, ids 3 and 4 are uploaded. Meshes already uploaded are not compared again, so
// later edits to their vertices do not reach the GPU.
void GlesRenderer::syncMeshes() {
    while (gpuMeshes_.size() < meshes_.size()) {
        const MeshData& data = meshes_.mesh(static_cast<MeshId>(gpuMeshes_.size()));
        GpuMesh m;
        m.vertexCount = static_cast<GLsizei>(data.vertices.size());
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offsetOf(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offsetOf(offsetof(MeshVertex, normal)));
        // Divisor 1 advances these attributes per instance instead of per vertex. Their pointers
        // are left to drawMeshes, which sets them before each draw.
        for (GLuint a = 2; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        gpuMeshes_.push_back(m);
    }
}

void GlesRenderer::syncAtlas() {
    if (atlasVersion_ == atlas_.version()) return;
    // The texture is replaced instead of updated in place, so the atlas may change size. Its
    // TextureId stays 0 while the GL name may change, which is why runs hold ids and textureFor
    // looks the name up at draw time.
    if (textures_[0]) glDeleteTextures(1, &textures_[0]);
    textures_[0] = makeTexture(atlas_.width(), atlas_.height(), atlas_.pixels().data(), false);
    atlasVersion_ = atlas_.version();
}

// The byte count must match exactly: a 2 x 2 image needs 16 bytes. Bad input yields the atlas id
// instead of an error. Both sides are widened before multiplying so that large sizes do not
// overflow int. The first texture added gets id 1.
TextureId GlesRenderer::addTexture(int width, int height, const std::vector<std::uint8_t>& rgba, bool repeat) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return kAtlasTexture;
    start();  // the atlas keeps the first place
    textures_.push_back(makeTexture(width, height, rgba.data(), repeat));
    return static_cast<TextureId>(textures_.size() - 1);
}

// An id past the end falls back to the atlas; slot 0 must already exist.
GLuint GlesRenderer::textureFor(TextureId id) const { return id < textures_.size() ? textures_[id] : textures_[0]; }

// Packs the instances of all batches into one buffer in batch order, then draws each batch from
// its own range of it.
int GlesRenderer::drawMeshes(const DrawList& list, const Mat4& viewProjection) {
    instanceData_.clear();
    for (const MeshBatch& b : list.batches())
        for (const MeshInstance& inst : b.instances) {
            instanceData_.insert(instanceData_.end(), inst.world.m, inst.world.m + 16);
            instanceData_.insert(instanceData_.end(), {inst.color.r, inst.color.g, inst.color.b, inst.color.a});
        }
    // Emptiness is tested first, so a list without mesh instances does not trigger the shader
    // build.
    if (instanceData_.empty() || !programsReady()) return 0;
    syncMeshes();
    // Bound after syncMeshes, which binds vertex buffers to the same target. It must stay bound
    // through the batch loop, where the attribute pointers capture it; switching vertex arrays
    // does not change this binding.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(),
                 GL_STREAM_DRAW);

    glUseProgram(meshProgram_.id());
    glUniformMatrix4fv(meshProgram_.uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
    const Lighting& light = list.lighting();
    // The shader takes dot(n, -direction), so the vector points from the light towards the scene
    // and needs unit length for a correct diffuse term.
    Vec3 dir = normalized(light.direction);
    glUniform3f(meshProgram_.uniform("uLightDirection"), dir.x, dir.y, dir.z);
    glUniform3f(meshProgram_.uniform("uLightColor"), light.color.r, light.color.g, light.color.b);
    glUniform3f(meshProgram_.uniform("uAmbient"), light.ambient.r, light.ambient.g, light.ambient.b);
    const Fog& fog = list.fog();
    const Vec3& eye = list.camera().position;
    glUniform3f(meshProgram_.uniform("uEye"), eye.x, eye.y, eye.z);
    glUniform3f(meshProgram_.uniform("uFogColor"), fog.color.r, fog.color.g, fog.color.b);
    // The shader applies fog only when the end is greater than the start, so 0, 0 switches it off.
    glUniform2f(meshProgram_.uniform("uFog"), fog.on() ? fog.start : 0.0f, fog.on() ? fog.end : 0.0f);
    GLint unlit = meshProgram_.uniform("uUnlit");

    int calls = 0;
    std::size_t first = 0;
    for (const MeshBatch& b : list.batches()) {
        std::size_t count = b.instances.size();
        if (b.mesh < gpuMeshes_.size() && count > 0) {
            const GpuMesh& m = gpuMeshes_[b.mesh];
            glBindVertexArray(m.vao);
            // ES 3.0 has no base instance, so each batch points the instance attributes at its range.
            const std::size_t stride = kInstanceFloats * sizeof(float), base = first * stride;
            // Example: after a batch of 3 instances, first is 3 and base is 3 * 80 = 240; the
            // colour (a = 4) then starts at byte 240 + 64 = 304.
            for (GLuint a = 0; a < 5; ++a)
                glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                                      offsetOf(base + a * 4 * sizeof(float)));
            glUniform1f(unlit, b.unlit ? 1.0f : 0.0f);
            glDrawArraysInstanced(GL_TRIANGLES, 0, m.vertexCount, static_cast<GLsizei>(count));
            ++calls;
        }
        // Advances for a skipped batch too, because its instances are in the buffer; otherwise
        // later batches would read the wrong matrices.
        first += count;
    }
    glBindVertexArray(0);
    return calls;
}

int GlesRenderer::drawSprites(SpriteBuffers& b, const SpriteBatch& batch, const Mat4& projection) {
    if (batch.runs().empty() || !programsReady()) return 0;
    // The caller has built the batch by now, so an atlas version raised during that build is
    // uploaded before its quads are drawn.
    syncAtlas();
    // Must precede the index upload: GL_ELEMENT_ARRAY_BUFFER means the buffer of whichever vertex
    // array is bound.
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(SpriteVertex)),
                 batch.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indices().size() * sizeof(std::uint32_t)),
                 batch.indices().data(), GL_STREAM_DRAW);
    glUseProgram(spriteProgram_.id());
    glUniformMatrix4fv(spriteProgram_.uniform("uProjection"), 1, GL_FALSE, projection.m);
    glUniform1i(spriteProgram_.uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    for (const SpriteRun& run : batch.runs()) {
        glBindTexture(GL_TEXTURE_2D, textureFor(run.texture));
        // firstIndex counts indices while GL wants bytes: index 6 becomes offset 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                       offsetOf(run.firstIndex * sizeof(std::uint32_t)));
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

int GlesRenderer::render(const DrawList& list, const CanvasScaler& canvas) {
    start();
    // Meshes and the atlas are uploaded once something draws with them (or by prepare()).
    if (programsBuilt_) {
        syncMeshes();
        syncAtlas();
    }
    int fbw = canvas.framebufferWidth(), fbh = canvas.framebufferHeight();
    if (fbw <= 0 || fbh <= 0) return 0;

    // The whole framebuffer first (the canvas covers it; a zero-sized rounding strip stays clean),
    // then the canvas area in the scene's clear colour.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbw, fbh);
    glClearColor(letterbox_.r, letterbox_.g, letterbox_.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Rect2D vp = canvas.viewport();
    // Edges are rounded, not sizes, so the rectangle ends on the pixel nearest its true edge: x
    // 10.4 with width 20.2 gives 10 and 31, 21 pixels wide, where rounding the width alone would
    // give 20.
    auto x0 = static_cast<GLint>(std::lround(vp.x)), x1 = static_cast<GLint>(std::lround(vp.right()));
    auto y0 = static_cast<GLint>(std::lround(vp.y)), y1 = static_cast<GLint>(std::lround(vp.y + vp.height));
    // GL counts rows from the bottom.
    GLint glY = fbh - y1;
    // With fbh 720, y 20 and height 600, y1 is 620 and glY is 100. The viewport does not limit
    // glClear, so the scissor repeats the rectangle to confine the second clear.
    glViewport(x0, glY, x1 - x0, y1 - y0);
    glScissor(x0, glY, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
    Color clear = list.clearColor();
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Mat4 viewProjection = list.camera().projection * list.camera().view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    int calls = drawMeshes(list, viewProjection);

    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives 0.5
    // + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so meshes hide sprites behind them, but sprites write no depth and
    // cannot cut each other out through their transparent parts.
    glDepthMask(GL_FALSE);
    worldBatch_.buildWorld(list);
    calls += drawSprites(worldBuffers_, worldBatch_, viewProjection);

    glDisable(GL_DEPTH_TEST);
    uiBatch_.buildUi(list);
    Vec2 size = canvas.size();
    calls += drawSprites(uiBuffers_, uiBatch_, Mat4::orthographic(0, size.x, 0, size.y, -1, 1));

    // glClear obeys the depth mask, and render() clears before it sets the mask. Left off, the old
    // depth values would survive into the next frame.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    return calls;
}

// Reads whichever framebuffer is bound for reading; after a completed renderScaled that is the
// default one, at output size.
std::vector<std::uint8_t> GlesRenderer::readPixels(int width, int height) const {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

}  // namespace qb

namespace qb {

int GlesRenderer::renderScaled(const DrawList& list, const CanvasScaler& target, int outWidth, int outHeight) {
    int w = target.framebufferWidth(), h = target.framebufferHeight();
    if (w <= 0 || h <= 0 || outWidth <= 0 || outHeight <= 0) return 0;
    // The target is kept between frames. A new size gives the same renderbuffer names new storage.
    if (!offscreen_ || w != offscreenWidth_ || h != offscreenHeight_) {
        if (!offscreen_) {
            glGenFramebuffers(1, &offscreen_);
            glGenRenderbuffers(1, &offscreenColor_);
            glGenRenderbuffers(1, &offscreenDepth_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, offscreenColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, offscreenDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, offscreen_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, offscreenColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offscreenDepth_);
        offscreenWidth_ = w;
        offscreenHeight_ = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_);
    // render() binds no framebuffer itself, so it draws into the one bound above.
    int calls = render(list, target);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test clips blits too; a rectangle set for the smaller target would crop the
    // enlarged picture.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, w, h, 0, 0, outWidth, outHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The blit counts as one call.
    return calls + 1;
}

}  // namespace qb
