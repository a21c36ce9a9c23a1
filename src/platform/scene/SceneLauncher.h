#pragma once
// Loads another scene by name when its own scene starts.
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"

namespace qb {

class SceneLauncher : public Component {
    QB_COMPONENT(SceneLauncher)
public:
    std::string scene;

    static void describe(TypeBuilder<SceneLauncher>& t) { t.field("scene", &SceneLauncher::scene); }
    void onStart() override { world().loadScene(scene); }
};

}  // namespace qb
