#pragma once
// A method bound by name to a control: target object, component type, method, optional argument.
// Checked when loaded, so a control never names a method that does not exist.
#include <optional>
#include <string>

#include "platform/core/FieldCodec.h"

namespace qb {

struct Binding {
    ObjectRef target;
    std::string component;
    std::string method;
    std::optional<std::string> argument;

    bool isSet() const { return !method.empty(); }
    // Calls the bound method; false when the target is gone.
    bool invoke(Resolver& resolver) const;
};

template <>
struct FieldCodec<Binding> {
    static constexpr const char* typeName = "binding";
    static constexpr bool hasRefs = true;
    static void load(Binding& v, const JsonValue& data, Resolver& r);
    static std::string print(const Binding& v, const Resolver& r);
    static void parse(Binding&, std::string_view, Resolver&) { throw FieldError("bindings cannot be set from text"); }
    static void remap(Binding& v, const RemapTable& table) {
        if (GameObject* mapped = table.mapObject(v.target.get())) v.target = mapped;
    }
};

}  // namespace qb
