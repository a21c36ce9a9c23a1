#pragma once
// One frame's worth of things to draw, independent of the graphics API.
#include <cstddef>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderTypes.h"

namespace qb {

// The camera as the renderer needs it.
struct RenderView {
    Mat4 view;
    Mat4 projection;
    Vec3 position;
};

// Surfaces fade into `color` from `start` to `end` units from the eye; end <= start: none.
struct Fog {
    Color color;
    float start = 0;
    float end = 0;
    bool on() const { return end > start; }
};

// One directional light plus an ambient term; `direction` is where the light travels.
struct Lighting {
    Vec3 direction{-0.4f, -1.0f, 0.5f};
    Color color{0.62f, 0.60f, 0.55f, 1};
    Color ambient{0.50f, 0.52f, 0.58f, 1};
};

struct Material {
    Color color;
    bool unlit = false;
};

struct MeshInstance {
    Mat4 world;
    Color color;
};

// Instances of one mesh with one shading mode: one instanced draw. Colour travels per instance,
// so materials that differ only in colour share a batch.
struct MeshBatch {
    MeshId mesh = kNoMesh;
    bool unlit = false;
    std::vector<MeshInstance> instances;
};

// A soft dark disc lying on the ground under something.
struct BlobShadow {
    Vec3 position;
    float radius = 0.5f;
    float opacity = 0.35f;
};

// World-space gauge that always faces the camera, centred on `position`; sizes in world units.
// Its back shows round the gauge by `kFramePad` of its height on every side, a dark frame.
// `key` names what it belongs to from frame to frame (null: nothing lasting).
struct BillboardBar {
    static constexpr float kFramePad = 0.18f;
    Vec3 position;
    Vec2 size{1.0f, 0.14f};
    float fill = 1;
    Color fillColor{0.4f, 0.85f, 0.35f, 1};
    Color backColor{0.12f, 0.12f, 0.16f, 0.8f};
    const void* key = nullptr;
};

// World-space text facing the camera, centred on `position`; `height` is the font size in world
// units; `key` as a bar's.
struct BillboardText {
    Vec3 position;
    std::string text;
    float height = 0.4f;
    Color color;
    const void* key = nullptr;
};

// Image on the canvas. `sprite` names an atlas entry (kNoSprite draws a flat colour); a non-zero
// `texture` draws a registered texture with `uv` as is (repeating textures may go past 0..1).
// For a sprite, `uv` selects a part of it. Larger `order` draws later, on top; equal orders keep
// submission order. A non-empty `clip` cuts the quad to that rectangle.
struct UiQuad {
    Rect2D rect;
    Color color;
    SpriteId sprite = kNoSprite;
    TextureId texture = kAtlasTexture;
    UvRect uv;
    FillMethod fill = FillMethod::none;
    float fillAmount = 1;
    int order = 0;
    Rect2D clip;
};

// A run of text laid out inside `rect`.
struct UiText {
    std::string text;
    Rect2D rect;
    float fontSize = 32;
    Color color;
    HAlign hAlign = HAlign::center;
    VAlign vAlign = VAlign::middle;
    int order = 0;
    Rect2D clip;
};

using UiElement = std::variant<UiQuad, UiText>;

class DrawList {
public:
    // Room made when the list is made: a spare batch for each primitive mesh lit and unlit, each
    // with room for that many instances, so that a scene filling up (a wave of units arriving, a
    // mesh first shown mid-game) does not grow the list frame after frame.
    static constexpr std::size_t kBatchesWarm = 2 * kMeshKindCount;
    static constexpr std::size_t kInstancesWarm = 512;
    static constexpr std::size_t kItemsWarm = 256;

    DrawList();

    // Forgets the frame's submissions; camera, lighting and clear colour stay.
    void clear();

    void setCamera(const RenderView& camera) { camera_ = camera; }
    void setLighting(const Lighting& lighting) { lighting_ = lighting; }
    void setClearColor(Color color) { clearColor_ = color; }
    void setFog(const Fog& fog) { fog_ = fog; }
    const Fog& fog() const { return fog_; }
    const RenderView& camera() const { return camera_; }
    const Lighting& lighting() const { return lighting_; }
    Color clearColor() const { return clearColor_; }

    void addMesh(MeshId mesh, const Material& material, const Mat4& world);
    void addMesh(MeshKind kind, const Material& material, const Mat4& world) {
        addMesh(meshIdOf(kind), material, world);
    }
    void addShadow(const BlobShadow& shadow) { shadows_.push_back(shadow); }
    void addBar(const BillboardBar& bar) { bars_.push_back(bar); }
    void addText(const BillboardText& text) { put(texts_, textCount_, text); }
    // Room for `count` floating texts a frame (a fight far bigger than a level's).
    void reserveTexts(std::size_t count) { texts_.reserve(count); }
    void addUi(const UiQuad& quad) { put(ui_, uiCount_, quad); }
    void addUi(const UiText& text) { put(ui_, uiCount_, text); }

    const std::vector<MeshBatch>& batches() const { return batches_; }
    const std::vector<BlobShadow>& shadows() const { return shadows_; }
    const std::vector<BillboardBar>& bars() const { return bars_; }
    std::span<const BillboardText> texts() const { return {texts_.data(), textCount_}; }
    // The same, to move them about once submitted (the layout of crowded billboards).
    std::span<BillboardBar> editBars() { return bars_; }
    std::span<BillboardText> editTexts() { return {texts_.data(), textCount_}; }
    std::span<const UiElement> ui() const { return {ui_.data(), uiCount_}; }
    std::size_t instanceCount() const;

    // UI elements in drawing order: by `order`, then submission.
    std::vector<std::size_t> uiDrawOrder() const;
    // Draw calls a renderer issues for this list: one per batch, one for shadows and billboards
    // together, and one per run of UI elements sharing a texture.
    int drawCallCount() const;

private:
    RenderView camera_;
    Lighting lighting_;
    Color clearColor_{0.62f, 0.80f, 0.93f, 1};
    Fog fog_;
    std::vector<MeshBatch> batches_;
    // Batches of earlier frames, kept with their instance storage so a rebuilt list does not allocate.
    std::vector<MeshBatch> spareBatches_;
    std::vector<BlobShadow> shadows_;
    std::vector<BillboardBar> bars_;
    // Texts and UI elements of earlier frames stay past the counts, so that a rebuilt list assigns
    // into their strings instead of allocating new ones.
    template <class Item, class T>
    static void put(std::vector<Item>& items, std::size_t& count, const T& value) {
        if (count < items.size())
            items[count] = value;
        else
            items.push_back(value);
        ++count;
    }
    std::vector<BillboardText> texts_;
    std::size_t textCount_ = 0;
    std::vector<UiElement> ui_;
    std::size_t uiCount_ = 0;
};

}  // namespace qb
