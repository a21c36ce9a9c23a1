#pragma once
// A visible primitive mesh (box, sphere, capsule, cylinder, cone, plane, disc) at its object's
// transform, in one flat colour; optionally with a soft blob shadow on the ground below it.
#include <string>

#include "platform/core/TypeBuilder.h"

namespace qb {

class MeshShape : public Component {
    QB_COMPONENT(MeshShape)
public:
    std::string mesh = "box";  // box, sphere, capsule, cylinder, cone, plane, disc
    Color color{0.8f, 0.8f, 0.8f, 1};
    bool unlit = false;
    float shadowRadius = 0;       // > 0: a blob shadow of that radius under the object
    float shadowOpacity = 0.35f;  // how dark the shadow's middle is, 0..1

    static void describe(TypeBuilder<MeshShape>& t) {
        t.drawnOnly();
        t.field("mesh", &MeshShape::mesh);
        t.field("color", &MeshShape::color);
        t.field("unlit", &MeshShape::unlit);
        t.field("shadowRadius", &MeshShape::shadowRadius);
        t.field("shadowOpacity", &MeshShape::shadowOpacity);
    }
    void checkLoaded() override {
        if (!(shadowOpacity >= 0 && shadowOpacity <= 1)) throw FieldError("shadowOpacity: must be from 0 to 1");
        static const char* known[] = {"box", "sphere", "capsule", "cylinder", "cone", "plane", "disc"};
        for (const char* k : known)
            if (mesh == k) return;
        throw FieldError("mesh: unknown mesh '" + mesh + "' (box, sphere, capsule, cylinder, cone, plane, disc)");
    }
};

// Tints every mesh of its object and of the objects below it towards `color`: always by `amount`,
// and for `flashSeconds` after `flash()` from `flashAmount` fading back (a unit's hit flash).
// A mesh lighter than `color` is tinted further (see reach()), so a flash reads on a white unit
// as it does on a dark one. Looks only: the renderer reads it, nothing in the simulation does.
class MeshTint : public Component {
    QB_COMPONENT(MeshTint)
public:
    Color color{1, 1, 1, 1};
    float amount = 0;
    float flashAmount = 0.7f;
    float flashSeconds = 0.15f;

    static void describe(TypeBuilder<MeshTint>& t) {
        t.drawn();
        t.field("color", &MeshTint::color);
        t.field("amount", &MeshTint::amount);
        t.field("flashAmount", &MeshTint::flashAmount);
        t.field("flashSeconds", &MeshTint::flashSeconds);
    }
    // Starts a flash at `now`, the world's scaled time: it stands still while time does.
    void flash(double now) { flashStart_ = now; }
    // How far the meshes are tinted at `now`, 0 to 1.
    float amountAt(double now) const {
        float flashed = 0;
        double since = now - flashStart_;
        if (flashSeconds > 0 && since >= 0 && since < flashSeconds)
            flashed = flashAmount * (1 - static_cast<float>(since / flashSeconds));
        float a = amount > flashed ? amount : flashed;
        return a < 0 ? 0 : (a > 1 ? 1 : a);
    }

    // How far a mesh of colour `base` moves towards `tint` for a tint of `amount`: by `amount` on
    // a mesh as dark as the tint colour or darker; on a lighter one further, by twice the
    // lightness it has above the tint colour, up to all the way. Blending a light mesh towards a
    // light-ish colour would otherwise barely change it (white flashing salmon reads as pale pink).
    static float reach(Color base, Color tint, float amount) {
        auto lightness = [](Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
        float above = lightness(base) - lightness(tint);
        float a = above > 0 ? amount * (1 + 2 * above) : amount;
        return a < 0 ? 0 : (a > 1 ? 1 : a);
    }

private:
    double flashStart_ = -1e30;
};

// The scene's sun: shines along its object's forward axis, with an ambient term.
class Light : public Component {
    QB_COMPONENT(Light)
public:
    Color color{1, 0.97f, 0.9f, 1};
    Color ambient{0.45f, 0.5f, 0.58f, 1};

    static void describe(TypeBuilder<Light>& t) {
        t.drawn();
        t.field("color", &Light::color);
        t.field("ambient", &Light::ambient);
    }
};

// A bar over a unit that faces the camera; its fill follows the x scale of `fillFrom`.
class WorldBar : public Component {
    QB_COMPONENT(WorldBar)
public:
    ObjectRef fillFrom;
    Vec2 size{1.2f, 0.16f};
    Color fillColor{0.4f, 0.85f, 0.35f, 1};
    Color backColor{0.12f, 0.12f, 0.16f, 0.8f};

    static void describe(TypeBuilder<WorldBar>& t) {
        t.drawn();
        t.field("fillFrom", &WorldBar::fillFrom);
        t.field("size", &WorldBar::size);
        t.field("fillColor", &WorldBar::fillColor);
        t.field("backColor", &WorldBar::backColor);
    }
    float fill() const { return fillFrom ? fillFrom->localScale().x : 1.0f; }
};

}  // namespace qb
