#pragma once
// The JSON side of the field codec, for code that reads scene or template data itself (the scene
// loader, the codec's own bodies, bindings). Components include FieldCodec.h, never this.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/internal/JsonValue.h"

namespace qb {

namespace codec {
uint32_t jsonBits(const nlohmann::json& value);
// A JSON whole number that fits in 32 bits.
int32_t jsonInt(const nlohmann::json& value);
float jsonFloat(const nlohmann::json& value);
std::vector<float> jsonFloats(const nlohmann::json& value, size_t count);
GameObject* objectFromJson(const nlohmann::json& value, Resolver& resolver);
}  // namespace codec

}  // namespace qb
