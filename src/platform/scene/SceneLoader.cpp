#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodec.h"
#include "platform/scene/SceneError.h"

namespace qb {

namespace {

using nlohmann::json;

// One file being read: builds the object tree first, then sets every field, so references may
// point forwards.
class FileReader : public Resolver {
public:
    FileReader(World& world, std::string source) : world_(world), source_(std::move(source)) {}

    GameObject& build(const json& node, GameObject* parent, bool asTemplate, const std::string& templateName) {
        if (!node.is_object()) fail(pathFor(parent, "?"), "", "an object must be a JSON object");
        std::string name = node.value("name", std::string());
        if (!node.contains("name") || !node.at("name").is_string() || name.empty())
            fail(pathFor(parent, "?"), "name", "every object needs a non-empty name");
        if (name.find('/') != std::string::npos) fail(pathFor(parent, name), "name", "names cannot contain '/'");
        GameObject& object = asTemplate && !parent ? world_.createTemplateRoot(name, templateName)
                                                   : world_.createDormant(name, parent);
        std::string path = pathFor(parent, name);
        paths_[&object] = path;
        static const char* known[] = {"name", "active", "tag", "layer", "position", "rotation", "scale",
                                      "components", "children"};
        for (auto it = node.begin(); it != node.end(); ++it)
            if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
                fail(path, it.key(), "unknown object property");
        try {
            if (node.contains("active")) object.setActive(node.at("active").get<bool>());
            if (node.contains("tag")) object.setTag(node.at("tag").get<std::string>());
            if (node.contains("layer")) {
                int layer = node.at("layer").get<int>();
                if (layer < 0 || layer > 31) fail(path, "layer", "layers go from 0 to 31");
                object.setLayer(layer);
            }
            if (node.contains("position")) object.setLocalPosition(vec3(node.at("position")));
            if (node.contains("rotation")) object.setLocalRotation(Quat::euler(vec3(node.at("rotation"))));
            if (node.contains("scale")) object.setLocalScale(vec3(node.at("scale")));
        } catch (const json::exception& e) {
            fail(path, "", std::string("bad object property: ") + e.what());
        } catch (const FieldError& e) {
            fail(path, "", e.what());
        }
        if (node.contains("components")) {
            const json& list = node.at("components");
            if (!list.is_array()) fail(path, "components", "expected a list");
            for (size_t i = 0; i < list.size(); ++i) {
                const json& c = list[i];
                std::string where = "components[" + std::to_string(i) + "]";
                if (!c.is_object() || !c.contains("type") || !c.at("type").is_string())
                    fail(path, where + ".type", "every component needs a type");
                const TypeInfo* type = world_.types().find(c.at("type").get<std::string>());
                if (!type) fail(path, where + ".type", "unknown component type '" + c.at("type").get<std::string>() + "'");
                if (!type->create) fail(path, where + ".type", "'" + type->name + "' cannot be placed in a scene");
                Component& added = object.addComponent(type->create());
                pending_.push_back({&added, &c, path, where});
            }
        }
        if (node.contains("children")) {
            const json& list = node.at("children");
            if (!list.is_array()) fail(path, "children", "expected a list");
            for (const json& child : list) build(child, &object, asTemplate, templateName);
        }
        return object;
    }

    void loadFields() {
        for (const Pending& p : pending_) {
            // Relative paths start at the object that holds the field.
            current_ = &p.component->gameObject();
            const TypeInfo& type = p.component->typeInfo();
            for (auto it = p.data->begin(); it != p.data->end(); ++it) {
                if (it.key() == "type") continue;
                const FieldInfo* field = type.findField(it.key());
                std::string where = p.where + "." + it.key();
                if (!field) fail(p.path, where, "unknown field of " + type.name);
                try {
                    field->load(p.component, it.value(), *this);
                } catch (const FieldError& e) {
                    fail(p.path, where, e.what());
                } catch (const std::exception& e) {
                    // A template named here that fails carries its own file, path and field.
                    fail(p.path, where, e.what());
                }
            }
        }
    }

    void checkAll() {
        for (const Pending& p : pending_) {
            try {
                p.component->checkLoaded();
            } catch (const FieldError& e) {
                fail(p.path, p.where, e.what());
            } catch (const std::exception& e) {
                fail(p.path, p.where, e.what());
            }
        }
    }

    void addRoot(GameObject& root) { roots_.push_back(&root); }

    GameObject* resolveObject(std::string_view path) override {
        GameObject* found = nullptr;
        if (!path.empty() && path.front() == '/') {
            std::string_view rest = path.substr(1);
            size_t slash = rest.find('/');
            std::string_view first = rest.substr(0, slash);
            for (GameObject* r : roots_)
                if (r->name() == first) {
                    found = slash == std::string_view::npos ? r : r->findPath(rest.substr(slash + 1));
                    if (found) break;
                }
        } else if (current_) {
            found = current_->findPath(path);
        }
        if (!found) throw FieldError("no object at path '" + std::string(path) + "'");
        return found;
    }

    GameObject* resolveTemplate(std::string_view name) override {
        if (codec::isTemplateFile(name)) return &world_.templateNamed(name);
        return resolveObject(name);
    }

    std::string pathOf(const GameObject* object) const override {
        auto it = paths_.find(object);
        return it != paths_.end() ? it->second : world_.pathOf(*object);
    }

    [[noreturn]] void fail(const std::string& objectPath, const std::string& field, const std::string& problem) const {
        std::string message = source_ + ": object " + objectPath;
        if (!field.empty()) message += ": field '" + field + "'";
        throw SceneError(message + ": " + problem);
    }

    struct Pending {
        Component* component;
        const json* data;
        std::string path;
        std::string where;
    };

private:
    std::vector<Pending> pending_;
    std::string pathFor(GameObject* parent, std::string_view name) const {
        std::string base = parent ? pathOf(parent) : "";
        return base + "/" + std::string(name);
    }
    static Vec3 vec3(const json& j) {
        auto f = codec::jsonFloats(j, 3);
        return {f[0], f[1], f[2]};
    }

    World& world_;
    std::string source_;
    std::vector<GameObject*> roots_;
    std::unordered_map<const GameObject*, std::string> paths_;
    GameObject* current_ = nullptr;
};

json parseFile(const std::filesystem::path& file, const std::string& source) {
    std::ifstream in(file);
    if (!in) throw SceneError(source + ": cannot open " + file.string());
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return json::parse(buffer.str());
    } catch (const json::parse_error& e) {
        throw SceneError(source + ": not valid JSON: " + e.what());
    }
}

}  // namespace

void SceneLoader::loadSceneText(World& world, std::string_view text, std::string_view sourceName) {
    std::string source(sourceName);
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw SceneError(source + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc.at("objects").is_array())
        throw SceneError(source + ": a scene is {\"objects\": [...]}");
    FileReader reader(world, source);
    std::vector<GameObject*> roots;
    try {
        for (const json& node : doc.at("objects")) {
            GameObject& root = reader.build(node, nullptr, false, "");
            reader.addRoot(root);
            roots.push_back(&root);
        }
        reader.loadFields();
        reader.checkAll();
    } catch (...) {
        // Nothing of a rejected scene stays behind.
        for (GameObject* r : roots) world.destroy(*r);
        world.endFrame();
        throw;
    }
    for (GameObject* r : roots) world.awaken(*r);
}

void SceneLoader::loadSceneFile(World& world, const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw SceneError(file.string() + ": cannot open the scene file");
    std::stringstream buffer;
    buffer << in.rdbuf();
    loadSceneText(world, buffer.str(), file.string());
}

void SceneLoader::loadScene(World& world, std::string_view name) {
    std::string file(name);
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    loadSceneFile(world, assetsRoot_ / "scenes" / (file + ".json"));
}

GameObject& SceneLoader::loadTemplate(World& world, std::string_view name) {
    std::string source(name);
    if (source.find("..") != std::string::npos || (!source.empty() && source.front() == '/'))
        throw SceneError(source + ": template names are paths inside the assets folder");
    json doc = parseFile(assetsRoot_ / source, source);
    FileReader reader(world, source);
    try {
        GameObject& root = reader.build(doc, nullptr, true, source);
        reader.addRoot(root);
        reader.loadFields();
        reader.checkAll();
        return root;
    } catch (...) {
        // A rejected template is not kept half-built for the next request.
        world.discardTemplate(source);
        throw;
    }
}

}  // namespace qb
