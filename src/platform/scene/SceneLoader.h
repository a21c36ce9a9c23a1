#pragma once
// Reads scenes and templates (JSON object trees with components and field values) into a world.
// A file that is malformed or names an unknown type, field, object or method is rejected as a
// whole with a SceneError naming the file, the object path and the field.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"

namespace qb {

class SceneLoader : public AssetLoader {
public:
    explicit SceneLoader(std::filesystem::path assetsRoot) : assetsRoot_(std::move(assetsRoot)) {}

    // Scene "Main" is the file scenes/main.json under the assets folder.
    void loadScene(World& world, std::string_view name) override;
    GameObject& loadTemplate(World& world, std::string_view name) override;

    // Loads a scene file given by path (tests use small fixture scenes).
    void loadSceneFile(World& world, const std::filesystem::path& file);
    void loadSceneText(World& world, std::string_view text, std::string_view sourceName);

    const std::filesystem::path& assetsRoot() const { return assetsRoot_; }

private:
    std::filesystem::path assetsRoot_;
    // Templates being read, outermost first: one that refers back into this chain is refused.
    std::vector<std::string> loading_;
};

}  // namespace qb
