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

// Nesting depth of a JSON value, measured without recursion. Only lists and objects go on the
// stack: a plain value's depth is known from its parent's.
std::size_t depthOf(const json& root) {
    std::size_t deepest = 1;
    std::vector<std::pair<const json*, std::size_t>> stack;
    if (root.is_structured()) stack.emplace_back(&root, 1);
    while (!stack.empty()) {
        auto [value, depth] = stack.back();
        stack.pop_back();
        if (depth > kMaxValueDepth) break;
        if (!value->empty()) deepest = std::max(deepest, depth + 1);
        for (const json& child : *value)
            if (child.is_structured()) stack.emplace_back(&child, depth + 1);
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
        const std::string& parentPath = parent ? paths_.at(parent) : kNoPath;
        if (!node.is_object()) fail(parentPath + "/?", "", "an object must be a JSON object");
        if (depth > kMaxObjectDepth)
            fail(parentPath + "/?", "children",
                 "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        // One pass over the properties finds each of them; they are checked in the same order as
        // ever, so a file with several faults reports the same one.
        const json *nameValue = nullptr, *active = nullptr, *tag = nullptr, *layer = nullptr;
        const json *components = nullptr, *children = nullptr;
        const json* transform[3] = {nullptr, nullptr, nullptr};  // position, rotation, scale
        const std::string* unknown = nullptr;
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            const json* value = &it.value();
            if (key == "name")
                nameValue = value;
            else if (key == "active")
                active = value;
            else if (key == "tag")
                tag = value;
            else if (key == "layer")
                layer = value;
            else if (key == "position")
                transform[0] = value;
            else if (key == "rotation")
                transform[1] = value;
            else if (key == "scale")
                transform[2] = value;
            else if (key == "components")
                components = value;
            else if (key == "children")
                children = value;
            else if (!unknown)
                unknown = &key;
        }
        if (!nameValue || !nameValue->is_string() || nameValue->get_ref<const std::string&>().empty())
            fail(parentPath + "/?", "name", "every object needs a non-empty name");
        const std::string& name = nameValue->get_ref<const std::string&>();
        if (name.find('/') != std::string::npos) fail(parentPath + "/" + name, "name", "names cannot contain '/'");
        GameObject& object =
            asTemplate && !parent ? world_.createTemplateRoot(name, templateName) : world_.createDormant(name, parent);
        // Node-based: the stored path keeps its address while the map grows.
        const std::string& path = paths_.emplace(&object, parentPath + "/" + name).first->second;
        if (unknown) fail(path, *unknown, "unknown object property");
        if (active) {
            if (!active->is_boolean()) fail(path, "active", "expected true or false");
            object.setActive(active->get<bool>());
        }
        if (tag) {
            if (!tag->is_string()) fail(path, "tag", "expected a string");
            object.setTag(tag->get_ref<const std::string&>());
        }
        if (layer) {
            // Checked as a JSON whole number first: a real such as 3e38 has no int value.
            bool inRange = layer->is_number_integer() && layer->get<int64_t>() >= 0 && layer->get<int64_t>() <= 31 &&
                           !(layer->is_number_unsigned() && layer->get<uint64_t>() > 31);
            if (!inRange) fail(path, "layer", "layers are whole numbers from 0 to 31");
            object.setLayer(static_cast<int>(layer->get<int64_t>()));
        }
        static const char* const transformKeys[3] = {"position", "rotation", "scale"};
        for (int k = 0; k < 3; ++k) {
            if (!transform[k]) continue;
            Vec3 v{};
            try {
                v = vec3(*transform[k]);
            } catch (const FieldError& e) {
                fail(path, transformKeys[k], e.what());
            }
            if (k == 0)
                object.setLocalPosition(v);
            else if (k == 1)
                object.setLocalRotation(Quat::euler(v));
            else
                object.setLocalScale(v);
        }
        if (components) {
            if (!components->is_array()) fail(path, "components", "expected a list");
            for (size_t i = 0; i < components->size(); ++i) {
                const json& c = (*components)[i];
                auto typeIt = c.is_object() ? c.find("type") : c.end();
                if (!c.is_object() || typeIt == c.end() || !typeIt->is_string())
                    fail(path, componentWhere(i) + ".type", "every component needs a type");
                const std::string& typeName = typeIt->get_ref<const std::string&>();
                const TypeInfo* type = world_.types().find(typeName);
                if (!type) fail(path, componentWhere(i) + ".type", "unknown component type '" + typeName + "'");
                if (!type->create)
                    fail(path, componentWhere(i) + ".type", "'" + type->name + "' cannot be placed in a scene");
                Component& added = object.addComponent(type->create());
                pending_.push_back({&added, &c, &path, i});
            }
        }
        if (children) {
            if (!children->is_array()) fail(path, "children", "expected a list");
            for (const json& child : *children) build(child, &object, asTemplate, templateName, depth + 1);
        }
        return object;
    }

    void loadFields() {
        for (const Pending& p : pending_) {
            // Relative paths start at the object that holds the field.
            current_ = &p.component->gameObject();
            const TypeInfo& type = p.component->typeInfo();
            for (auto it = p.data->begin(); it != p.data->end(); ++it) {
                const std::string& key = it.key();
                if (key == "type") continue;
                const FieldInfo* field = type.findField(key);
                // The field's place is spelled out only for a message.
                if (!field) fail(*p.path, componentWhere(p.index) + "." + key, "unknown field of " + type.name);
                try {
                    field->load(p.component, it.value(), *this);
                } catch (const FieldError& e) {
                    fail(*p.path, componentWhere(p.index) + "." + key, e.what());
                } catch (const std::exception& e) {
                    // A template named here that fails carries its own file, path and field.
                    fail(*p.path, componentWhere(p.index) + "." + key, e.what());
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
                    fail(*p.path, componentWhere(p.index) + "." + std::string(field),
                         std::string(message.substr(colon + 2)));
                fail(*p.path, componentWhere(p.index), e.what());
            } catch (const std::exception& e) {
                fail(*p.path, componentWhere(p.index), e.what());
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
                    fail(*p.path, componentWhere(p.index),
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
        const std::string* path;  // of its object, in paths_
        std::size_t index;        // in the object's component list
    };

private:
    static inline const std::string kNoPath;
    static std::string componentWhere(std::size_t index) { return "components[" + std::to_string(index) + "]"; }

    std::vector<Pending> pending_;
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
    } catch (const json::exception& e) {
        // A syntax error, or a number beyond any real (1e400).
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
    } catch (const json::exception& e) {
        // A syntax error, or a number beyond any real (1e400).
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
