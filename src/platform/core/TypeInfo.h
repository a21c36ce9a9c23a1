#pragma once
// Per-type descriptor: the fields the designer may set (and tools may read) and the methods that
// may be called by name (delayed calls, UI bindings, animation events, the control protocol).
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FixedFunction.h"

namespace qb {

class Component;
class GameObject;
class World;
// A value in scene or template data; only readers of data see inside (internal/JsonValue.h).
struct JsonValue;

// A field value that cannot be read or parsed; the scene loader adds file, object path and field.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Resolves object paths and template names while fields are read from data or text.
class Resolver {
public:
    virtual ~Resolver() = default;
    // An object by path; throws FieldError naming the path when it does not exist.
    virtual GameObject* resolveObject(std::string_view path) = 0;
    // The root of a template (a file under the assets folder, or a scene object used as one).
    virtual GameObject* resolveTemplate(std::string_view name) = 0;
    // The path that prints for an object (scene path, or the template's file name).
    virtual std::string pathOf(const GameObject* object) const = 0;
};

// Maps objects and components of a template tree to those of its fresh copy.
class RemapTable {
public:
    virtual ~RemapTable() = default;
    virtual GameObject* mapObject(GameObject* original) const = 0;
    virtual Component* mapComponent(Component* original) const = 0;
};

enum class FieldAccess {
    designer,  // set in scenes and templates
    runtime,   // only code sets it; tools may read and (in tests) write it
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    FieldAccess access = FieldAccess::designer;
    FixedFunction<void(void* owner, const JsonValue& value, Resolver& resolver)> load;
    FixedFunction<std::string(const void* owner, const Resolver& resolver)> print;
    FixedFunction<void(void* owner, std::string_view text, Resolver& resolver)> parse;
    FixedFunction<void(void* owner, const RemapTable& table)> remap;  // empty when the type holds no refs
};

struct MethodInfo {
    std::string name;
    std::vector<std::string> parameterTypes;
    bool returnsValue = false;
    // Calls the method with arguments in text form; returns the printed result, if any.
    FixedFunction<std::optional<std::string>(Component& self, std::span<const std::string> args, Resolver& resolver)>
        call;
    // Reads the arguments as `call` would, without calling; throws FieldError for a bad one, so data
    // that names the call (an animation event) is checked when it loads.
    FixedFunction<void(std::span<const std::string> args, Resolver& resolver)> checkArguments;
};

// Which engine hooks a component type overrides, so the world only visits those.
struct HookMask {
    bool update = false, fixedUpdate = false, lateUpdate = false;
};

class TypeInfo {
public:
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    HookMask hooks;
    // The scene renderer draws components of this type: the draw walk skips trees holding none.
    bool drawn = false;
    // Only the renderer reads the transform of an object holding this type (a mesh, a label): while
    // no one draws the world, an animated pose over nothing but such components is left unwritten.
    bool drawnOnly = false;
    FixedFunction<std::unique_ptr<Component>()> create;
    FixedFunction<std::unique_ptr<Component>(const Component&)> clone;
    // Turns `target`, a component of this very type, into a fresh copy of `original` in the same
    // memory, as clone() would build it (the world's spawn pools reuse components this way).
    void (*recopy)(Component& target, const Component& original) = nullptr;
    // Every type this one derives from, nearest first.
    std::vector<const TypeInfo*> bases;
    // Types this one relies on finding in its scene (a controller, say): the loader refuses a scene
    // that holds this type and none of those.
    std::vector<const TypeInfo*> needsInScene;

    const FieldInfo* findField(std::string_view fieldName) const;
    // The method of that name taking `arity` arguments (overloads differ by arity).
    const MethodInfo* findMethod(std::string_view methodName, size_t arity) const;
    const MethodInfo* findMethodAnyArity(std::string_view methodName) const;
    // Inline: component lookups by type ask this for every component they pass.
    bool isA(const TypeInfo& other) const {
        if (this == &other) return true;
        for (const TypeInfo* base : bases)
            if (base == &other) return true;
        return false;
    }
};

// Plain records edited inside designer lists: a field table without lifecycle.
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
};

// Name-to-descriptor table that scenes use to create components.
class TypeRegistry {
public:
    template <class T>
    void add() {
        types_.push_back(&T::staticType());
    }
    const TypeInfo* find(std::string_view name) const;
    std::span<const TypeInfo* const> all() const { return types_; }

private:
    std::vector<const TypeInfo*> types_;
};

}  // namespace qb
