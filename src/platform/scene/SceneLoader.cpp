#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/internal/FieldCodecJson.h"
#include "platform/scene/SceneError.h"
#include "platform/text/FileText.h"

namespace qb {

namespace {

using nlohmann::json;

// Deeper structure is a mistake or an attack, and would exhaust the stack of the recursive readers.
constexpr std::size_t kMaxObjectDepth = 64;
constexpr std::size_t kMaxValueDepth = 128;

// Nesting depth of a JSON value, measured without recursion.
std::size_t depthOf(const json& root) {
    std::size_t deepest = 0;
    std::vector<std::pair<const json*, std::size_t>> stack{{&root, 1}};
    while (!stack.empty()) {
        auto [value, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        if (depth > kMaxValueDepth) break;
        if (value->is_structured())
            for (const json& child : *value) stack.emplace_back(&child, depth + 1);
    }
    return deepest;
}

void checkDepth(const json& doc, const std::string& source) {
    if (depthOf(doc) > kMaxValueDepth)
        throw SceneError(source + ": structure nested deeper than " + std::to_string(kMaxValueDepth) + " levels");
}

// One file being read: builds the object tree first, then sets every field, so references may
// point forwards.
class FileReader : public Resolver {
public:
    FileReader(World& world, std::string source) : world_(world), source_(std::move(source)) {}

    GameObject& build(const json& node, GameObject* parent, bool asTemplate, const std::string& templateName,
                      std::size_t depth = 1) {
        if (!node.is_object()) fail(pathFor(parent, "?"), "", "an object must be a JSON object");
        if (depth > kMaxObjectDepth)
            fail(pathFor(parent, "?"), "children",
                 "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        if (!node.contains("name") || !node.at("name").is_string() || node.at("name").get<std::string>().empty())
            fail(pathFor(parent, "?"), "name", "every object needs a non-empty name");
        std::string name = node.at("name").get<std::string>();
        if (name.find('/') != std::string::npos) fail(pathFor(parent, name), "name", "names cannot contain '/'");
        GameObject& object =
            asTemplate && !parent ? world_.createTemplateRoot(name, templateName) : world_.createDormant(name, parent);
        std::string path = pathFor(parent, name);
        paths_[&object] = path;
        static const char* known[] = {"name",     "active", "tag",        "layer",   "position",
                                      "rotation", "scale",  "components", "children"};
        for (auto it = node.begin(); it != node.end(); ++it)
            if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
                fail(path, it.key(), "unknown object property");
        if (node.contains("active")) {
            if (!node.at("active").is_boolean()) fail(path, "active", "expected true or false");
            object.setActive(node.at("active").get<bool>());
        }
        if (node.contains("tag")) {
            if (!node.at("tag").is_string()) fail(path, "tag", "expected a string");
            object.setTag(node.at("tag").get<std::string>());
        }
        if (node.contains("layer")) {
            // Checked as a JSON whole number first: a real such as 3e38 has no int value.
            const json& layer = node.at("layer");
            bool inRange = layer.is_number_integer() && layer.get<int64_t>() >= 0 && layer.get<int64_t>() <= 31 &&
                           !(layer.is_number_unsigned() && layer.get<uint64_t>() > 31);
            if (!inRange) fail(path, "layer", "layers are whole numbers from 0 to 31");
            object.setLayer(static_cast<int>(layer.get<int64_t>()));
        }
        for (const char* key : {"position", "rotation", "scale"}) {
            if (!node.contains(key)) continue;
            Vec3 v{};
            try {
                v = vec3(node.at(key));
            } catch (const FieldError& e) {
                fail(path, key, e.what());
            }
            if (key[0] == 'p')
                object.setLocalPosition(v);
            else if (key[0] == 'r')
                object.setLocalRotation(Quat::euler(v));
            else
                object.setLocalScale(v);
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
                if (!type)
                    fail(path, where + ".type", "unknown component type '" + c.at("type").get<std::string>() + "'");
                if (!type->create) fail(path, where + ".type", "'" + type->name + "' cannot be placed in a scene");
                Component& added = object.addComponent(type->create());
                pending_.push_back({&added, &c, path, where});
            }
        }
        if (node.contains("children")) {
            const json& list = node.at("children");
            if (!list.is_array()) fail(path, "children", "expected a list");
            for (const json& child : list) build(child, &object, asTemplate, templateName, depth + 1);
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
                // "field: problem" names the field the problem is in.
                std::string_view message = e.what();
                std::size_t colon = message.find(": ");
                std::string_view field = colon == std::string_view::npos ? "" : message.substr(0, colon);
                if (!field.empty() && p.component->typeInfo().findField(field))
                    fail(p.path, p.where + "." + std::string(field), std::string(message.substr(colon + 2)));
                fail(p.path, p.where, e.what());
            } catch (const std::exception& e) {
                fail(p.path, p.where, e.what());
            }
        }
    }

    // Every type's companions it relies on are in the scene being read or kept from the last one.
    void checkNeeds() const {
        for (const Pending& p : pending_) {
            for (const TypeInfo* need : p.component->typeInfo().needsInScene) {
                bool found = world_.findComponent(*need) != nullptr;
                for (const Pending& other : pending_) found = found || other.component->typeInfo().isA(*need);
                if (!found)
                    fail(p.path, p.where,
                         p.component->typeInfo().name + " needs a " + need->name + " in the scene, and it has none");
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
        if (codec::isTemplateFile(name)) {
            // A template whose copies spawn copies of itself (its projectile is itself, or a chain
            // of templates leads back to it) would spawn without end.
            if (std::find(loading_.begin(), loading_.end(), std::string(name)) != loading_.end())
                throw FieldError("template '" + std::string(name) + "' refers to itself (through " + chain(name) + ")");
            return &world_.templateNamed(name);
        }
        GameObject* found = resolveObject(name);
        // A copy of an object that holds the field, or of one above it, would hold it again.
        for (GameObject* o = current_; o; o = o->parent())
            if (o == found)
                throw FieldError("template '" + std::string(name) + "' contains the object that refers to it");
        return found;
    }
    void setLoadingChain(const std::vector<std::string>& loading) { loading_ = loading; }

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

    std::string chain(std::string_view name) const {
        std::string out;
        auto from = std::find(loading_.begin(), loading_.end(), std::string(name));
        for (auto it = from; it != loading_.end(); ++it) out += *it + " -> ";
        return out + std::string(name);
    }

    World& world_;
    std::vector<std::string> loading_;
    std::string source_;
    std::vector<GameObject*> roots_;
    std::unordered_map<const GameObject*, std::string> paths_;
    GameObject* current_ = nullptr;
};

json parseFile(const std::filesystem::path& file, const std::string& source) {
    std::optional<std::string> text = readFileText(file);
    if (!text) throw SceneError(source + ": cannot open " + file.string());
    try {
        return json::parse(*text);
    } catch (const json::parse_error& e) {
        throw SceneError(source + ": not valid JSON: " + e.what());
    }
}

}  // namespace

void SceneLoader::loadSceneText(World& world, std::string_view text, std::string_view sourceName) {
    std::string source(sourceName);
    json doc;
    try {
        // Parsed as a std::string, as every JSON text of the game is: one parser in the program.
        doc = json::parse(std::string(text));
    } catch (const json::parse_error& e) {
        throw SceneError(source + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc.at("objects").is_array())
        throw SceneError(source + ": a scene is {\"objects\": [...]}");
    checkDepth(doc, source);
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
        reader.checkNeeds();
    } catch (...) {
        // Nothing of a rejected scene stays behind.
        for (GameObject* r : roots) world.destroy(*r);
        world.endFrame();
        throw;
    }
    for (GameObject* r : roots) world.awaken(*r);
}

void SceneLoader::loadSceneFile(World& world, const std::filesystem::path& file) {
    std::optional<std::string> text = readFileText(file);
    if (!text) throw SceneError(file.string() + ": cannot open the scene file");
    loadSceneText(world, *text, file.string());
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
    checkDepth(doc, source);
    FileReader reader(world, source);
    loading_.push_back(source);
    reader.setLoadingChain(loading_);
    struct PopOnExit {
        std::vector<std::string>& stack;
        ~PopOnExit() { stack.pop_back(); }
    } pop{loading_};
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
