#pragma once
// Scene setting: pairs of layers whose volumes never meet (for example two layers of range
// triggers, which would otherwise pair with every neighbour).
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsSystem.h"

namespace qb {

struct LayerPair {
    int a = 0;
    int b = 0;
    static void describe(RecordBuilder<LayerPair>& r) {
        r.field("a", &LayerPair::a);
        r.field("b", &LayerPair::b);
    }
    QB_RECORD(LayerPair)
};

class LayerCollisions : public Component {
    QB_COMPONENT(LayerCollisions)
public:
    std::vector<LayerPair> ignore;

    static void describe(TypeBuilder<LayerCollisions>& t) { t.field("ignore", &LayerCollisions::ignore); }
    void checkLoaded() override {
        for (const LayerPair& p : ignore)
            if (p.a < 0 || p.a > 31 || p.b < 0 || p.b > 31) throw FieldError("ignore: layers go from 0 to 31");
    }
    void onCreate() override {
        PhysicsSpace& space = PhysicsSystem::of(world()).space();
        for (const LayerPair& p : ignore) space.setLayerCollision(p.a, p.b, false);
    }
};

}  // namespace qb
