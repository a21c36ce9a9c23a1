#pragma once
// Turns the running scene into one frame's draw list: the main camera and the light, every active
// mesh shape (with its blob shadow), world bars and 3D text, then the UI of every canvas in
// drawing order. Backend-neutral, so it runs headless in tests.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/BillboardLayout.h"
#include "platform/render/DrawList.h"
#include "platform/ui/UiRect.h"

namespace qb {

class SpriteAtlas;
class Camera;
class Canvas;
class Log;

class SceneRenderer {
public:
    explicit SceneRenderer(const SpriteAtlas& atlas);

    // A texture a TexturedImage may name; names not registered fall back to the sprite of that
    // name, else to a flat colour.
    void setTexture(std::string name, TextureId id);
    // Where art the frame cannot find is reported: a sprite, texture or mesh name that nothing
    // registered logs one line per name, naming the object that asked for it (it draws white, or
    // as a box). Null: nothing is reported.
    void setLog(Log* log) { log_ = log; }
    // Whether the bars and texts over crowded units are kept apart on screen (BillboardLayout);
    // on unless turned off, which draws each where its object stands.
    void setArrangeBillboards(bool on) { arrangeBillboards_ = on; }

    // Clears `list` and fills it from the world. `aspect` is the screen's width / height.
    void build(const World& world, DrawList& list, float aspect = 720.0f / 1280.0f);

    // Looks of a button's image: darker while pressed, grey when not interactable.
    static Color pressedColor(Color c);
    static Color disabledColor(Color c);

private:
    // The slider whose fill and handle children are being laid out below it.
    struct SliderScope {
        const GameObject* fill = nullptr;
        const GameObject* handle = nullptr;
        Rect bar;
        float value = 0;  // normalised, 0..1
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // The tint a MeshTint above passes down to the meshes of its tree.
    struct Tint {
        Color color{1, 1, 1, 1};
        float amount = 0;
    };
    void visitWorld(const GameObject& object, DrawList& list, Tint tint);
    void visitUi(const GameObject& object, Rect rect, const SliderScope* slider, DrawList& list);
    // The sprite of that name; an unknown one is reported as a `kind` the object asked for.
    SpriteId spriteOf(const std::string& name, const GameObject& asker, const char* kind);
    MeshKind meshOf(const std::string& name, const GameObject& asker);
    void reportMissing(const char* kind, const std::string& name, const GameObject& asker) const;

    const SpriteAtlas& atlas_;
    std::unordered_map<std::string, SpriteId, StringHash, std::equal_to<>> sprites_;
    std::unordered_map<std::string, TextureId, StringHash, std::equal_to<>> textures_;
    UiText label_;
    const Camera* camera_ = nullptr;
    const Canvas* canvas_ = nullptr;
    // The frame's canvas roots, drawn after the scene; kept so its room lasts from frame to frame.
    struct CanvasRoot {
        const GameObject* root;
        const Canvas* canvas;
    };
    std::vector<CanvasRoot> canvases_;
    bool lit_ = false;
    const World* world_ = nullptr;  // during build()
    Log* log_ = nullptr;
    BillboardLayout billboards_;
    bool arrangeBillboards_ = true;
    std::vector<std::string> missingMeshes_;  // told once each (sprites once through their cache)
};

}  // namespace qb
