// The art the windowed front ends draw from: every sprite, texture, mesh and font that a shipped
// scene or template names must be one the frame registers (a name it lacks draws white, or as a
// box), and run-time pictures join the atlas.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "main/FrameArt.h"
#include "main/GameHost.h"
#include "meta/BoxSetting.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshShape.h"
#include "platform/ui/Widgets.h"
#include "presentation/PlayListSprites.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = QB_ASSETS_DIR;

enum class Kind { sprite, texture, mesh, font };

const char* nameOf(Kind kind) {
    switch (kind) {
        case Kind::sprite:
            return "sprite";
        case Kind::texture:
            return "texture";
        case Kind::mesh:
            return "mesh";
        case Kind::font:
            return "font";
    }
    return "?";
}

struct Asked {
    Kind kind;
    std::string name;
};

// Every component type that names art, and the names one of its components asks for.
struct Asker {
    const TypeInfo& type;
    std::function<void(const Component&, std::vector<Asked>&)> names;
};

template <class T>
const T& as(const Component& c) {
    return static_cast<const T&>(c);
}

const std::string kFontName = FrameArt::fontFile("").filename().string();

const std::vector<Asker>& askers() {
    static const std::vector<Asker> table = {
        {Image::staticType(),
         [](const Component& c, auto& out) {
             out.push_back({Kind::sprite, as<Image>(c).sprite.name});
         }},
        {TexturedImage::staticType(),
         [](const Component& c, auto& out) {
             out.push_back({Kind::texture, as<TexturedImage>(c).texture.name});
         }},
        {MeshShape::staticType(),
         [](const Component& c, auto& out) {
             out.push_back({Kind::mesh, as<MeshShape>(c).mesh});
         }},
        {Text::staticType(),
         [](const Component& c, auto& out) {
             if (!as<Text>(c).text.empty()) out.push_back({Kind::font, kFontName});
         }},
        {Text3D::staticType(),
         [](const Component& c, auto& out) {
             if (!as<Text3D>(c).text.empty()) out.push_back({Kind::font, kFontName});
         }},
        {::PlayListSprites::staticType(),
         [](const Component& c, auto& out) {
             for (const AssetName& name : as<::PlayListSprites>(c).listSprite) out.push_back({Kind::sprite, name.name});
         }},
        {::BoxSetting::staticType(),
         [](const Component& c, auto& out) {
             out.push_back({Kind::sprite, as<::BoxSetting>(c).soundOn.name});
             out.push_back({Kind::sprite, as<::BoxSetting>(c).soundOff.name});
         }},
        {::GameManager::staticType(),
         [](const Component& c, auto& out) {
             for (const ListLevelMap& band : as<::GameManager>(c).listLevelMap)
                 out.push_back({Kind::sprite, band.icon.name});
         }},
    };
    return table;
}

// What the front ends register, resolved the way the frame resolves it (a texture it lacks
// falls back to the sprite of that name).
class FrameNames {
public:
    explicit FrameNames(const fs::path& assets) {
        art_.loadFont(FrameArt::fontFile(assets));
        art_.paint();
    }
    bool knows(const Asked& asked) const {
        switch (asked.kind) {
            case Kind::sprite:
                return art_.hasSprite(asked.name);
            case Kind::texture:
                return art_.hasTexture(asked.name) || art_.hasSprite(asked.name);
            case Kind::mesh:
                return meshes_.find(asked.name) != kNoMesh;
            case Kind::font:
                return art_.hasFont();
        }
        return false;
    }
    FrameArt& art() { return art_; }

private:
    FrameArt art_;
    MeshLibrary meshes_;
};

// "kind 'name' asked for by PATH" for every unknown name under `object`, shown or hidden; an empty
// sprite name is a flat colour, not a name.
void unknownUnder(const World& world, const GameObject& object, const FrameNames& names,
                  std::vector<std::string>& out) {
    for (const auto& component : object.components())
        for (const Asker& asker : askers()) {
            if (!component->typeInfo().isA(asker.type)) continue;
            std::vector<Asked> asked;
            asker.names(*component, asked);
            for (const Asked& a : asked)
                if (!a.name.empty() && !names.knows(a))
                    out.push_back(std::string(nameOf(a.kind)) + " '" + a.name + "' asked for by " +
                                  world.pathOf(object));
        }
    for (const GameObject* child : object.children()) unknownUnder(world, *child, names, out);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

quillbrook::HostConfig hostConfig() { return quillbrook::HostConfig{kAssets, {}, 1, false, nullptr}; }

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FrameArtTest, EveryArtNameOfTheShippedScenesAndTemplatesIsOneTheFrameRegisters) {
    const FrameNames names(kAssets);
    std::vector<std::string> unknown;
    std::size_t scenes = 0, templates = 0;
    for (const fs::path& scene : filesIn(kAssets / "scenes")) {
        quillbrook::GameHost host(hostConfig());
        host.startFile(scene);
        for (const GameObject* root : host.world().roots()) unknownUnder(host.world(), *root, names, unknown);
        ++scenes;
    }
    quillbrook::GameHost host(hostConfig());
    for (const fs::path& file : filesIn(kAssets / "templates")) {
        const GameObject& root = host.loader().loadTemplate(host.world(), "templates/" + file.filename().string());
        unknownUnder(host.world(), root, names, unknown);
        ++templates;
    }
    // The folders were found and read: a wrong path must not pass as "nothing unknown".
    EXPECT_GE(scenes, 2u);
    EXPECT_GE(templates, 1u);
    EXPECT_TRUE(unknown.empty()) << "art the frame does not register:" << joined(unknown);
}

TEST(FrameArtTest, AFixtureWithUnknownNamesFailsWithTheirListHiddenObjectsIncluded) {
    const FrameNames names(kAssets);
    quillbrook::GameHost host(hostConfig());
    host.startFile(fs::path(QB_TEST_SCENES_DIR) / "art" / "unknown_names.json");
    std::vector<std::string> unknown;
    for (const GameObject* root : host.world().roots()) unknownUnder(host.world(), *root, names, unknown);
    EXPECT_EQ(unknown, (std::vector<std::string>{"texture 'nebula' asked for by /Canvas/Sky",
                                                 "sprite 'medal' asked for by /Canvas/Hidden/Badge"}));

    // Without the font every text is named too.
    FrameNames noFont(kAssets / "missing");
    unknown.clear();
    for (const GameObject* root : host.world().roots()) unknownUnder(host.world(), *root, noFont, unknown);
    EXPECT_EQ(unknown, (std::vector<std::string>{"texture 'nebula' asked for by /Canvas/Sky",
                                                 "sprite 'medal' asked for by /Canvas/Hidden/Badge",
                                                 "font '" + kFontName + "' asked for by /Canvas/Label"}));
}

// Every field holding one asset name is either art the table above checks or another kind of
// asset: a new field naming a sprite must join the table, or its names go unchecked.
TEST(FrameArtTest, EveryAssetFieldOfTheGameIsCheckedOrNamesNoArt) {
    const std::set<std::string> checked = {"Image.sprite", "TexturedImage.texture", "BoxSetting.soundOn",
                                           "BoxSetting.soundOff"};
    const std::set<std::string> notArt = {"SoundSource.clip", "Animator.controller"};
    quillbrook::GameHost host(hostConfig());
    std::vector<std::string> unclassified;
    for (const TypeInfo* type : host.world().types().all())
        for (const FieldInfo& field : type->fields) {
            if (field.typeName != "asset") continue;
            const std::string name = type->name + "." + field.name;
            if (!checked.contains(name) && !notArt.contains(name)) unclassified.push_back(name);
        }
    EXPECT_TRUE(unclassified.empty()) << "asset fields neither checked as art nor known as other assets:"
                                      << joined(unclassified);
}

TEST(FrameArtTest, PicturesMadeAtRunTimeJoinTheAtlasOnceAndThoseWithoutRoomAreNamed) {
    FrameArt art;
    art.paint();
    PictureLibrary pictures;
    EXPECT_TRUE(art.takePictures(pictures).empty());
    const std::string avatar = pictures.add("avatar", Picture{2, 2, std::vector<std::uint8_t>(16, 200)});
    EXPECT_FALSE(art.hasSprite(avatar));
    EXPECT_TRUE(art.takePictures(pictures).empty());
    ASSERT_TRUE(art.hasSprite(avatar));
    const SpriteInfo& placed = art.atlas().sprite(art.atlas().find(avatar));
    EXPECT_EQ(placed.width, 2);
    EXPECT_EQ(placed.height, 2);
    const std::size_t sprites = art.atlas().size();
    EXPECT_TRUE(art.takePictures(pictures).empty());
    EXPECT_EQ(art.atlas().size(), sprites);

    // Larger than the whole atlas: named once, not offered again with every later picture.
    const std::string huge = pictures.add("avatar", Picture{4096, 1, std::vector<std::uint8_t>(4096 * 4, 1)});
    EXPECT_EQ(art.takePictures(pictures), std::vector<std::string>{huge});
    const std::string small = pictures.add("avatar", Picture{1, 1, std::vector<std::uint8_t>(4, 9)});
    EXPECT_TRUE(art.takePictures(pictures).empty());
    EXPECT_TRUE(art.hasSprite(small));
    EXPECT_FALSE(art.hasSprite(huge));
}

}  // namespace
}  // namespace qb
