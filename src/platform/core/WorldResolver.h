/*
 * Adapts a World to the Resolver interface: a scene path that finds nothing throws FieldError
 * instead of giving null, and a name that is not a template file is looked up as a scene path.
 */
#pragma once
// Resolves paths against the running scene: used by bindings and tools at run time.
#include <string>

#include "platform/core/FieldCodec.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/World.h"

namespace qb {

class WorldResolver : public Resolver {
public:
    explicit WorldResolver(World& world) : world_(world) {}
    GameObject* resolveObject(std::string_view path) override {
        GameObject* found = world_.findPath(path);
        if (!found) throw FieldError("no object at path '" + std::string(path) + "'");
        return found;
    }
    GameObject* resolveTemplate(std::string_view name) override {
        if (codec::isTemplateFile(name)) return &world_.templateNamed(name);
        return resolveObject(name);
    }
    // Dereferenced unchecked, so `object` must not be null.
    std::string pathOf(const GameObject* object) const override { return world_.pathOf(*object); }

private:
    // Borrowed: the world must outlive this resolver.
    World& world_;
};

}  // namespace qb
