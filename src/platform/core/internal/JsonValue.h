#pragma once
// What a JsonValue is. Public headers name it only as `struct JsonValue;`, so a component (and
// whatever else merely holds or describes data) compiles without the JSON library; code that
// reads documents includes this header, or an internal one built on it.
#include <nlohmann/json.hpp>

namespace qb {

// A view of a parsed JSON value, passed to the engine's readers (fields, animator controllers,
// sound descriptions). It converts from nlohmann::json at the call, so readers take documents
// as they are; it keeps a reference, so it lives no longer than the call.
struct JsonValue {
    JsonValue(const nlohmann::json& value) : json(value) {}  // NOLINT(google-explicit-constructor)
    const nlohmann::json& json;
};

}  // namespace qb
