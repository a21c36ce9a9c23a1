#pragma once
// A visible primitive mesh (box, sphere, capsule, cylinder, cone, plane) at its object's
// transform, in one flat colour; optionally with a soft blob shadow on the ground below it.
#include <string>

#include "platform/core/TypeBuilder.h"

namespace qb {

class MeshShape : public Component {
    QB_COMPONENT(MeshShape)
public:
    std::string mesh = "box";  // box, sphere, capsule, cylinder, cone, plane
    Color color{0.8f, 0.8f, 0.8f, 1};
    bool unlit = false;
    float shadowRadius = 0;       // > 0: a blob shadow of that radius under the object
    float shadowOpacity = 0.35f;  // how dark the shadow's middle is, 0..1

    static void describe(TypeBuilder<MeshShape>& t) {
        t.drawn();
        t.field("mesh", &MeshShape::mesh);
        t.field("color", &MeshShape::color);
        t.field("unlit", &MeshShape::unlit);
        t.field("shadowRadius", &MeshShape::shadowRadius);
        t.field("shadowOpacity", &MeshShape::shadowOpacity);
    }
    void checkLoaded() override {
        if (!(shadowOpacity >= 0 && shadowOpacity <= 1)) throw FieldError("shadowOpacity: must be from 0 to 1");
        static const char* known[] = {"box", "sphere", "capsule", "cylinder", "cone", "plane"};
        for (const char* k : known)
            if (mesh == k) return;
        throw FieldError("mesh: unknown mesh '" + mesh + "' (box, sphere, capsule, cylinder, cone, plane)");
    }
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
