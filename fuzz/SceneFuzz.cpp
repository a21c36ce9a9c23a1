// Any text as a scene file, with the game's component types and the shipped templates: loaded
// whole or refused with a SceneError, never a crash, a hang or another exception.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "main/GameHost.h"
#include "platform/scene/SceneError.h"
#include "platform/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static quillbrook::GameHost* host =
        new quillbrook::GameHost(quillbrook::HostConfig{QB_ASSETS_DIR, {}, 1, false, nullptr});
    const std::string text(reinterpret_cast<const char*>(data), size);
    qb::World& world = host->world();
    try {
        host->loader().loadSceneText(world, text, "fuzz.json");
    } catch (const qb::SceneError&) {
    }
    for (qb::GameObject* root : std::vector<qb::GameObject*>(world.roots())) world.destroy(*root);
    world.endFrame();
    return 0;
}
