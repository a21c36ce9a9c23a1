/*
 * Converts field values from JSON and from text, and refuses with FieldError what does not fit the
 * field's type. The codec functions hold the shared range and shape checks; the FieldCodec loads
 * further down build on them and add the forms each type accepts. Lists and records load entry by
 * entry and put the index or field name in front of an inner error, so a message leads to the
 * exact place in the data. Object paths and templates are looked up through the Resolver passed
 * along.
 */
#include <cmath>
#include <limits>

#include "platform/core/internal/FieldCodecJson.h"
#include "platform/text/NumberText.h"

namespace qb::codec {

// The qualifier is needed: a plain printFloat would find this function itself and recurse without
// end. The same goes for parseFloat below.
std::string printFloat(float value) { return qb::printFloat(value); }

float parseFloat(std::string_view text) {
    std::optional<float> value = qb::parseFloat(text);
    if (!value) throw FieldError("'" + std::string(text) + "' is not a number in range");
    return *value;
}

int32_t parseInt(std::string_view text) {
    std::optional<int32_t> value = parseInteger<int32_t>(text);
    if (!value) throw FieldError("'" + std::string(text) + "' is not a whole number in range");
    return *value;
}

// Accepts a mask written as signed or unsigned: "-1" and "4294967295" both give all 32 bits set.
// Parsing to 64 bits first lets both limits be compared without wrapping.
uint32_t parseBits(std::string_view text) {
    std::optional<int64_t> value = parseInteger<int64_t>(text);
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<uint32_t>::max())
        throw FieldError("'" + std::string(text) + "' is not a 32-bit layer mask");
    return static_cast<uint32_t>(*value);
}

int32_t jsonInt(const nlohmann::json& value) {
    if (!value.is_number_integer()) throw FieldError("expected a whole number");
    // Unsigned values are compared as unsigned, since one above the int64_t range would turn
    // negative if read as signed and could slip past the upper limit.
    bool fits = value.is_number_unsigned()
                    ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                    : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                          value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits) throw FieldError("whole number out of range");
    return static_cast<int32_t>(value.get<int64_t>());
}

// The caller has checked that the value is an integer. As in parseBits, negative numbers down to
// the int32_t minimum keep their bit pattern, so -2 becomes 0xFFFFFFFE.
uint32_t jsonBits(const nlohmann::json& value) {
    bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= std::numeric_limits<uint32_t>::max()
                                           : value.get<int64_t>() >= std::numeric_limits<int32_t>::min();
    if (!fits) throw FieldError("not a 32-bit layer mask");
    return value.is_number_unsigned() ? static_cast<uint32_t>(value.get<uint64_t>())
                                      : static_cast<uint32_t>(value.get<int64_t>());
}

bool parseBool(std::string_view text) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    throw FieldError("'" + std::string(text) + "' is not true or false");
}

float jsonFloat(const nlohmann::json& value) {
    if (!value.is_number()) throw FieldError("expected a number");
    // A double beyond the float range has no float value (the conversion is undefined).
    double d = value.get<double>();
    // The finite check is not covered by the size check: NaN compares false with everything and
    // would pass it.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw FieldError("number out of range");
    return static_cast<float>(d);
}

std::vector<float> jsonFloats(const nlohmann::json& value, size_t count) {
    if (!value.is_array() || value.size() != count)
        throw FieldError("expected a list of " + std::to_string(count) + " numbers");
    std::vector<float> out;
    for (const auto& v : value) out.push_back(jsonFloat(v));
    return out;
}

// With a count of 3, "1,2" gives two numbers: the last piece has no comma and ends the loop, and
// the count check then throws. Surplus numbers are parsed first and refused by the same check.
std::vector<float> textFloats(std::string_view text, size_t count) {
    std::vector<float> out;
    while (!text.empty() || out.size() < count) {
        size_t comma = text.find(',');
        out.push_back(parseFloat(text.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (out.size() != count) throw FieldError("expected " + std::to_string(count) + " numbers separated by commas");
    return out;
}

GameObject* objectFromJson(const nlohmann::json& value, Resolver& resolver) {
    if (value.is_null()) return nullptr;
    if (!value.is_string()) throw FieldError("expected an object path");
    return resolver.resolveObject(value.get<std::string>());
}

// Text has no null, so the word "none" stands for no object; an object path spelled exactly like
// that cannot be reached from here.
GameObject* objectFromText(std::string_view text, Resolver& resolver) {
    if (text == "none") return nullptr;
    return resolver.resolveObject(text);
}

int32_t enumNumberFromData(const JsonValue& data) {
    if (!data.json.is_number_integer()) throw FieldError("expected the enumeration's number");
    return jsonInt(data.json);
}

GameObject* objectFromData(const JsonValue& data, Resolver& resolver) { return objectFromJson(data.json, resolver); }

// Does not throw: anything but a string, null included, gives an empty path.
std::string pathInData(const JsonValue& data) {
    return data.json.is_string() ? data.json.get<std::string>() : std::string();
}

size_t listSize(const JsonValue& data) {
    if (!data.json.is_array()) throw FieldError("expected a list");
    return data.json.size();
}

// The index is not checked here; it has to be below what listSize returned for the same data.
void loadListEntry(const JsonValue& data, size_t index, const std::function<void(const JsonValue&)>& load) {
    try {
        load(data.json[index]);
    } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(index) + "]: " + e.what());
    }
}

// Goes through the fields in the data, not those of the record: a field the data leaves out keeps
// the value it had, and a name the record does not know is an error. Fields load one after the
// other, so those before a failing one are already set.
void loadRecordFields(void* record, const RecordInfo& info, const JsonValue& data, Resolver& resolver) {
    const nlohmann::json& j = data.json;
    if (!j.is_object()) throw FieldError("expected an object with the record's fields");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : info.fields)
            if (f.name == it.key()) field = &f;
        if (!field) throw FieldError("unknown field '" + it.key() + "' of " + info.name);
        try {
            field->load(record, it.value(), resolver);
        } catch (const FieldError& e) {
            // Each level adds its own name in front. A list field `speeds` that loads through
            // loadListEntry and has a bad third number reports "speeds: [2]: expected a number".
            throw FieldError(it.key() + ": " + e.what());
        }
    }
}

}  // namespace qb::codec

namespace qb {

namespace {
// The caller has made sure both characters are hex digits; std::stoi would otherwise throw its own
// exception instead of a FieldError. "80" is 128, which gives 128 / 255, about 0.502.
float hexByte(std::string_view text, size_t at) {
    int value = std::stoi(std::string(text.substr(at, 2)), nullptr, 16);
    return static_cast<float>(value) / 255.0f;
}
}  // namespace

void FieldCodec<bool>::load(bool& v, const JsonValue& data, Resolver&) {
    if (!data.json.is_boolean()) throw FieldError("expected true or false");
    v = data.json.get<bool>();
}

void FieldCodec<int32_t>::load(int32_t& v, const JsonValue& data, Resolver&) { v = codec::jsonInt(data.json); }

void FieldCodec<float>::load(float& v, const JsonValue& data, Resolver&) { v = codec::jsonFloat(data.json); }

void FieldCodec<std::string>::load(std::string& v, const JsonValue& data, Resolver&) {
    if (!data.json.is_string()) throw FieldError("expected a string");
    v = data.json.get<std::string>();
}

// Null means no asset and clears the name, while a plain string field refuses null.
void FieldCodec<AssetName>::load(AssetName& v, const JsonValue& data, Resolver&) {
    const nlohmann::json& j = data.json;
    if (j.is_null()) {
        v.name.clear();
        return;
    }
    if (!j.is_string()) throw FieldError("expected an asset name");
    v.name = j.get<std::string>();
}

void FieldCodec<LayerMask>::load(LayerMask& v, const JsonValue& data, Resolver&) {
    const nlohmann::json& j = data.json;
    // A number is taken as the mask itself, a list as layer numbers: 9 and [0, 3] both set bits 0
    // and 3.
    if (j.is_number_unsigned() || j.is_number_integer()) {
        v.bits = codec::jsonBits(j);
        return;
    }
    if (!j.is_array()) throw FieldError("expected a list of layer numbers");
    v.bits = 0;
    for (const auto& layer : j) {
        if (!layer.is_number_integer() || layer.get<int64_t>() < 0 || layer.get<int64_t>() > 31 ||
            (layer.is_number_unsigned() && layer.get<uint64_t>() > 31))
            throw FieldError("layer numbers go from 0 to 31");
        // Setting bits with OR makes repeated layers harmless, and an empty list leaves the mask
        // at 0. The unsigned 1u keeps the shift valid for layer 31.
        v.bits |= 1u << layer.get<int64_t>();
    }
}

void FieldCodec<Vec2>::load(Vec2& v, const JsonValue& data, Resolver&) {
    auto f = codec::jsonFloats(data.json, 2);
    v = {f[0], f[1]};
}

void FieldCodec<Vec3>::load(Vec3& v, const JsonValue& data, Resolver&) {
    auto f = codec::jsonFloats(data.json, 3);
    v = {f[0], f[1], f[2]};
}

void FieldCodec<Vec4>::load(Vec4& v, const JsonValue& data, Resolver&) {
    auto f = codec::jsonFloats(data.json, 4);
    v = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<ObjectRef>::load(ObjectRef& v, const JsonValue& data, Resolver& r) {
    v = codec::objectFromJson(data.json, r);
}

void FieldCodec<GameObject*>::load(GameObject*& v, const JsonValue& data, Resolver& r) {
    v = codec::objectFromJson(data.json, r);
}

void FieldCodec<Template>::load(Template& v, const JsonValue& data, Resolver& r) {
    const nlohmann::json& j = data.json;
    if (j.is_null()) {
        v.root = nullptr;
        return;
    }
    if (!j.is_string()) throw FieldError("expected a template file name or object path");
    v.root = r.resolveTemplate(j.get<std::string>());
}

void FieldCodec<Color>::load(Color& v, const JsonValue& data, Resolver&) {
    const nlohmann::json& j = data.json;
    if (j.is_string()) {
        std::string text = j.get<std::string>();
        // The search for other characters starts at 1 to step over the '#'. After this check each
        // hexByte call below has its two digits.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#' ||
            text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            throw FieldError("expected a colour as #rrggbb or #rrggbbaa");
        // "#ff8000" gives red 1, green about 0.502, blue 0 and, with no fourth pair, alpha 1.
        v = {hexByte(text, 1), hexByte(text, 3), hexByte(text, 5), text.size() == 9 ? hexByte(text, 7) : 1.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw FieldError("expected a colour [r, g, b, a]");
    auto f = codec::jsonFloats(j, j.size());
    // List entries are used as they are, with no division by 255 and no clamping, so [1, 0.5, 0]
    // is the counterpart of a hex orange; a missing fourth number again means alpha 1.
    v = {f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
}

}  // namespace qb
