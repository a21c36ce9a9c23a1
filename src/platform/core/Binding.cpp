/*
 * Resolves a method bound by name and calls it. Loading looks up the target, component type and
 * method and throws FieldError for whatever is missing; invoke repeats the lookup by name on each
 * call, so no pointer to a component is kept between calls. Both choose the method by name and by
 * argument count, 0 or 1.
 */
#include "platform/core/Binding.h"

#include "platform/core/World.h"
#include "platform/core/internal/FieldCodecJson.h"

namespace qb {

namespace {
// Null when the target is gone, its world does not know the type, or the object has no such
// component; invoke turns each of these into false.
Component* boundComponent(const Binding& b) {
    GameObject* target = b.target.get();
    if (!target) return nullptr;
    const TypeInfo* type = target->world().types().find(b.component);
    return type ? target->getComponent(*type) : nullptr;
}
}  // namespace

bool Binding::invoke(Resolver& resolver) const {
    Component* c = boundComponent(*this);
    if (!c) return false;
    const MethodInfo* m = c->typeInfo().findMethod(method, argument ? 1 : 0);
    if (!m) return false;
    if (argument) {
        std::string args[] = {*argument};
        m->call(*c, args, resolver);
    } else {
        m->call(*c, {}, resolver);
    }
    return true;
}

void FieldCodec<Binding>::load(Binding& v, const JsonValue& data, Resolver& r) {
    const nlohmann::json& j = data.json;
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_object() || !j.contains("target") || !j.contains("method"))
        throw FieldError("expected {\"target\": path, \"component\": type, \"method\": name}");
    v.target = codec::objectFromJson(j.at("target"), r);
    if (!v.target) throw FieldError("binding needs a target object");
    v.method = j.at("method").get<std::string>();
    if (j.contains("argument")) {
        const auto& a = j.at("argument");
        // The argument is kept as text whatever its JSON type: "left" stays left, while 5 becomes
        // "5" and true becomes "true". Turning it into the parameter's type is left to the call.
        v.argument = a.is_string() ? a.get<std::string>() : a.dump();
    }
    World& world = v.target->world();
    if (j.contains("component")) {
        v.component = j.at("component").get<std::string>();
    } else {
        // Without a type the first component that has the method serves.
        for (const auto& c : v.target->components())
            if (v.component.empty() && c->typeInfo().findMethod(v.method, v.argument ? 1 : 0))
                v.component = c->typeInfo().name;
        if (v.component.empty())
            throw FieldError("Method '" + v.method + "' not found on any component of " + r.pathOf(v.target.get()));
    }
    // Runs for a component found by the search above as well as for one named in the data, so both
    // meet the same checks.
    const TypeInfo* type = world.types().find(v.component);
    if (!type) throw FieldError("unknown component type '" + v.component + "' in binding");
    if (!v.target->getComponent(*type))
        throw FieldError("object '" + r.pathOf(v.target.get()) + "' has no " + v.component);
    if (!type->findMethod(v.method, v.argument ? 1 : 0))
        throw FieldError("Method '" + v.method + "' not found on " + v.component);
}

std::string FieldCodec<Binding>::print(const Binding& v, const Resolver& r) {
    if (!v.isSet()) return "none";
    // With the argument "true" this gives the target's path followed by
    // ":ActiveSwitch.SetActive(true)"; a target that is gone prints as "none".
    return (v.target ? r.pathOf(v.target.get()) : "none") + ":" + v.component + "." + v.method +
           (v.argument ? "(" + *v.argument + ")" : "");
}

}  // namespace qb
