#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshShape.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/Visibility.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace qb {
namespace {

// The built-in mesh of that name; the first letter and the length pick the one name to compare.
std::optional<MeshKind> meshKindOf(const std::string& name) {
    auto is = [&](std::string_view want, MeshKind kind) { return name == want ? std::optional(kind) : std::nullopt; };
    switch (name.empty() ? '\0' : name[0]) {
        case 'b':
            return is("box", MeshKind::box);
        case 's':
            return is("sphere", MeshKind::sphere);
        case 'p':
            return is("plane", MeshKind::plane);
        case 'd':
            return is("disc", MeshKind::disc);
        case 'c':
            return name.size() == 7   ? is("capsule", MeshKind::capsule)
                   : name.size() == 8 ? is("cylinder", MeshKind::cylinder)
                                      : is("cone", MeshKind::cone);
        default:
            return std::nullopt;
    }
}

Vec3 translationOf(const Mat4& m) { return {m.m[12], m.m[13], m.m[14]}; }

Rect2D toRect2D(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Scales light and ambient down so that ground (a face turned up) shows its colour as authored
// rather than washing out to white; darker settings stay as they are.
Lighting balanced(Vec3 direction, Color light, Color ambient) {
    float up = std::max(0.0f, -direction.y);
    float peak = std::max({light.r * up + ambient.r, light.g * up + ambient.g, light.b * up + ambient.b});
    float k = peak > 1 ? 1 / peak : 1;
    return {direction, {light.r * k, light.g * k, light.b * k, 1}, {ambient.r * k, ambient.g * k, ambient.b * k, 1}};
}

// A mesh's colour tinted towards `tint` for a tint of `amount` (further on a light mesh, see
// MeshTint::reach); its alpha stays.
Color tinted(Color c, Color tint, float amount) {
    amount = MeshTint::reach(c, tint, amount);
    return {c.r + (tint.r - c.r) * amount, c.g + (tint.g - c.g) * amount, c.b + (tint.b - c.b) * amount, c.a};
}

template <class T>
bool isType(const Component& c) {
    return &c.typeInfo() == &T::staticType();
}

}  // namespace

// The atlas's sprites are known up front: a sprite first shown mid-game (a dialog's icon) is
// found without adding to the table.
SceneRenderer::SceneRenderer(const SpriteAtlas& atlas) : atlas_(atlas) {
    for (std::size_t i = 0; i < atlas.size(); ++i) {
        const auto id = static_cast<SpriteId>(i);
        sprites_.emplace(atlas.sprite(id).name, id);
    }
}

void SceneRenderer::setTexture(std::string name, TextureId id) { textures_[std::move(name)] = id; }

Color SceneRenderer::pressedColor(Color c) { return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a}; }

Color SceneRenderer::disabledColor(Color c) {
    float grey = (0.30f * c.r + 0.59f * c.g + 0.11f * c.b) * 0.55f + 0.22f;
    return {grey, grey, grey, c.a * 0.85f};
}

SpriteId SceneRenderer::spriteOf(const std::string& name, const GameObject& asker, const char* kind) {
    if (name.empty()) return kNoSprite;
    auto it = sprites_.find(std::string_view(name));
    if (it == sprites_.end()) {
        it = sprites_.emplace(name, atlas_.find(name)).first;
        if (it->second == kNoSprite) reportMissing(kind, name, asker);
    }
    return it->second;
}

MeshKind SceneRenderer::meshOf(const std::string& name, const GameObject& asker) {
    if (std::optional<MeshKind> kind = meshKindOf(name)) return *kind;
    if (std::find(missingMeshes_.begin(), missingMeshes_.end(), name) == missingMeshes_.end()) {
        missingMeshes_.push_back(name);
        reportMissing("mesh", name, asker);
    }
    return MeshKind::box;
}

void SceneRenderer::reportMissing(const char* kind, const std::string& name, const GameObject& asker) const {
    if (!log_) return;
    const std::string who = world_ ? world_->pathOf(asker) : asker.name();
    log_->print(std::string("render: unknown ") + kind + " '" + name + "' asked for by " + who);
}

void SceneRenderer::build(const World& world, DrawList& list, float aspect) {
    list.clear();
    world_ = &world;
    camera_ = nullptr;
    lit_ = false;
    // Roots lie all over the heap and most hold nothing drawn: the world's byte per root says
    // which to visit, and those are asked for a few ahead. Canvases are drawn after the scene, in
    // the same order among themselves.
    const std::vector<GameObject*>& roots = world.roots();
    const std::span<const uint8_t> drawn = world.rootsDrawn();
    canvases_.clear();
    for (size_t i = 0, n = roots.size(); i < n; ++i) {
        if (i + 8 < n && drawn[i + 8]) __builtin_prefetch(roots[i + 8]);
        if (!drawn[i]) continue;
        const GameObject* root = roots[i];
        if (!root->activeInHierarchy()) continue;
        if (const Canvas* canvas = root->getComponent<Canvas>())
            canvases_.push_back({root, canvas});
        else
            visitWorld(*root, list, Tint{});
    }

    if (camera_) {
        list.setCamera({cameraDrawnView(*camera_), cameraProjection(*camera_, aspect), cameraDrawnPosition(*camera_)});
        list.setClearColor(camera_->clearColor);
        list.setFog({camera_->clearColor, camera_->fogStart, camera_->fogEnd});
        if (arrangeBillboards_) billboards_.arrange(list, world.time().unscaledTime);
    } else {
        list.setFog({});
    }
    if (!lit_) {
        const Lighting defaults;
        list.setLighting(balanced(defaults.direction, defaults.color, defaults.ambient));
    }

    for (const auto& [root, canvas] : canvases_) {
        canvas_ = canvas;
        visitUi(*root, canvas->rect(), nullptr, list);
    }
    world_ = nullptr;
}

// Only trees that hold something drawn are walked, and world matrices come from the objects'
// caches, recomputed only where a transform changed.
// A tint on an object holds for its whole tree; a stronger one below it takes over there.
void SceneRenderer::visitWorld(const GameObject& o, DrawList& list, Tint tint) {
    // Only the object's drawn components are looked at, in their order.
    const uint32_t drawnHere = o.drawnHere();
    const auto& components = o.components();
    auto eachDrawn = [&](auto&& visit) {
        for (uint32_t bits = drawnHere; bits; bits &= bits - 1) {
            const auto i = static_cast<size_t>(std::countr_zero(bits));
            if (i < GameObject::kDrawnHereLast) {
                visit(*components[i]);
                continue;
            }
            for (size_t j = i; j < components.size(); ++j)
                if (components[j]->typeInfo().drawn) visit(*components[j]);
        }
    };
    eachDrawn([&](const Component& c) {
        if (!isType<MeshTint>(c)) return;
        const auto& here = static_cast<const MeshTint&>(c);
        float amount = here.amountAt(world_->time().time);
        if (amount > tint.amount) tint = {here.color, amount};
    });
    eachDrawn([&](const Component& c) {
        const Mat4& world = o.worldMatrix();
        if (isType<MeshShape>(c)) {
            const auto& shape = static_cast<const MeshShape&>(c);
            Color color = tint.amount > 0 ? tinted(shape.color, tint.color, tint.amount) : shape.color;
            list.addMesh(meshOf(shape.mesh, o), Material{color, shape.unlit}, world);
            if (shape.shadowRadius > 0) {
                Vec3 p = translationOf(world);
                // Sinking below the ground (a fallen unit going under), the mesh casts less and
                // less: its shadow fades and narrows, gone once the mesh's middle is a shadow's
                // radius under.
                float cast = p.y >= 0 ? 1 : 1 + p.y / shape.shadowRadius;
                if (cast > 0) list.addShadow({{p.x, 0, p.z}, shape.shadowRadius * cast, shape.shadowOpacity * cast});
            }
        } else if (isType<WorldBar>(c)) {
            const auto& bar = static_cast<const WorldBar&>(c);
            list.addBar({translationOf(world), bar.size, bar.fill(), bar.fillColor, bar.backColor, &bar});
        } else if (isType<Text3D>(c)) {
            const auto& text = static_cast<const Text3D&>(c);
            if (!text.text.empty()) list.addText({translationOf(world), text.text, text.size, text.color, &text});
        } else if (isType<Camera>(c)) {
            const auto& camera = static_cast<const Camera&>(c);
            if (camera.isMain && !camera_) camera_ = &camera;
        } else if (isType<Light>(c) && !lit_) {
            const auto& light = static_cast<const Light&>(c);
            Vec3 forward{world.m[8], world.m[9], world.m[10]};
            float length = std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z);
            if (length > 0) forward = forward * (1.0f / length);
            list.setLighting(balanced(forward, light.color, light.ambient));
            lit_ = true;
        }
    });
    for (const GameObject* child : o.children())
        if (child->drawnInTree() && child->activeInHierarchy()) visitWorld(*child, list, tint);
}

void SceneRenderer::visitUi(const GameObject& o, Rect rect, const SliderScope* slider, DrawList& list) {
    const Image* image = nullptr;
    const Text* text = nullptr;
    const Button* button = nullptr;
    const Slider* sliderHere = nullptr;
    const TexturedImage* textured = nullptr;
    for (const auto& owned : o.components()) {
        const Component& c = *owned;
        if (isType<Image>(c))
            image = static_cast<const Image*>(&c);
        else if (isType<Text>(c))
            text = static_cast<const Text*>(&c);
        else if (isType<Button>(c))
            button = static_cast<const Button*>(&c);
        else if (isType<Slider>(c))
            sliderHere = static_cast<const Slider*>(&c);
        else if (isType<TexturedImage>(c))
            textured = static_cast<const TexturedImage*>(&c);
    }

    // A slider lays out its own fill (cut to the value from the left) and handle (at the value).
    if (slider && &o == slider->fill) {
        rect.width *= slider->value;
    } else if (slider && &o == slider->handle) {
        rect.x = slider->bar.x + slider->value * slider->bar.width - rect.width * 0.5f;
    }

    if (textured) {
        UiQuad q;
        q.rect = toRect2D(rect);
        q.color = textured->color;
        const Vec4& uv = textured->uvRect;
        auto tex = textures_.find(std::string_view(textured->texture.name));
        if (tex != textures_.end()) {
            q.texture = tex->second;
            // The element's window runs up the texture; texture rows run down.
            q.uv = {uv.x, -(uv.y + uv.w), uv.x + uv.z, -uv.y};
        } else {
            q.sprite = spriteOf(textured->texture.name, o, "texture");
        }
        list.addUi(q);
    }
    if (image) {
        UiQuad q;
        q.rect = toRect2D(rect);
        q.color = image->color;
        if (button && !button->interactable)
            q.color = disabledColor(q.color);
        else if (button && button->pressed)
            q.color = pressedColor(q.color);
        q.sprite = spriteOf(image->sprite.name, o, "sprite");
        q.fill = image->fillMethod;
        q.fillAmount = image->fillAmount;
        list.addUi(q);
    }
    if (text && !text->text.empty() && text->color.a > 0) {
        // One label reused for every text, so its string keeps its storage between frames.
        UiText& t = label_;
        t.order = 0;
        t.clip = {};
        t.rect = toRect2D(rect);
        t.fontSize = text->fontSize;
        t.hAlign = text->align;
        t.vAlign = VAlign::middle;
        if (text->outline) {
            // Four dark copies around the label read on any background for a few quads more.
            float d = std::max(1.5f, text->fontSize * 0.05f);
            static constexpr float kDirections[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
            t.color = {0.05f, 0.05f, 0.1f, 0.75f * text->color.a};
            for (const auto& dir : kDirections) {
                t.rect = {rect.x + dir[0] * d, rect.y + dir[1] * d, rect.width, rect.height};
                t.text = text->text;
                list.addUi(t);
            }
            t.rect = toRect2D(rect);
        }
        t.color = text->color;
        t.text = text->text;
        list.addUi(t);
    }

    SliderScope scope;
    if (sliderHere) {
        scope.fill = sliderHere->fill.get();
        scope.handle = sliderHere->handle.get();
        scope.bar = rect;
        scope.value = std::clamp(sliderHere->normalizedValue(), 0.0f, 1.0f);
        slider = &scope;
    }
    for (const GameObject* child : o.children()) {
        if (!child->activeInHierarchy()) continue;
        visitUi(*child, UiLayout::childRect(*child, rect, *canvas_), slider, list);
    }
}

}  // namespace qb
