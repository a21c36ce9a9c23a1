#pragma once
// How each field type is printed and parsed as text and remapped in copies. Reading a field from
// scene data is only declared here, against the opaque JsonValue: the bodies that read JSON are in
// FieldCodec.cpp (helpers in internal/FieldCodecJson.h), so a component never compiles the JSON library.
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Math.h"

namespace qb {

// A template object: the root of a stored tree that the game spawns copies of.
struct Template {
    ObjectRef root;
    GameObject* get() const { return root.get(); }
    GameObject* operator->() const { return root.get(); }
    explicit operator bool() const { return static_cast<bool>(root); }
};

// A 32-bit set of layers.
struct LayerMask {
    uint32_t bits = 0;
};

// Names of assets (sprites, sound clips) resolved by the facility that uses them.
struct AssetName {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const AssetName&, const AssetName&) = default;
};

namespace codec {
std::string printFloat(float value);
float parseFloat(std::string_view text);
int32_t parseInt(std::string_view text);
uint32_t parseBits(std::string_view text);
bool parseBool(std::string_view text);
std::vector<float> textFloats(std::string_view text, size_t count);
GameObject* objectFromText(std::string_view text, Resolver& resolver);
// A template is named by its file under the assets folder; anything else is an object path.
inline bool isTemplateFile(std::string_view name) { return name.size() > 5 && name.ends_with(".json"); }

// Readers the templates below need, so they stay free of the data's format.
// An enumeration's number in data (a whole number that fits in 32 bits).
int32_t enumNumberFromData(const JsonValue& data);
// An object path in data, or none (null).
GameObject* objectFromData(const JsonValue& data, Resolver& resolver);
// The path a data value names, for messages; empty when it is not text.
std::string pathInData(const JsonValue& data);
// The number of entries of a data list; throws FieldError when the value is not a list.
size_t listSize(const JsonValue& data);
// Reads entry `index` of a data list through `load`, naming the index in its error.
void loadListEntry(const JsonValue& data, size_t index, const std::function<void(const JsonValue&)>& load);
// Sets the fields a data object names on `record` (described by `info`); refuses unknown names.
void loadRecordFields(void* record, const RecordInfo& info, const JsonValue& data, Resolver& resolver);
}  // namespace codec

template <class T, class Enable = void>
struct FieldCodec;

template <class T>
concept HasRecordInfo = requires {
    T::recordInfo();
};

template <>
struct FieldCodec<bool> {
    static constexpr const char* typeName = "bool";
    static constexpr bool hasRefs = false;
    static void load(bool& v, const JsonValue& data, Resolver& resolver);
    static std::string print(const bool& v, const Resolver&) { return v ? "true" : "false"; }
    static void parse(bool& v, std::string_view t, Resolver&) { v = codec::parseBool(t); }
    static void remap(bool&, const RemapTable&) {}
};

template <>
struct FieldCodec<int32_t> {
    static constexpr const char* typeName = "int";
    static constexpr bool hasRefs = false;
    static void load(int32_t& v, const JsonValue& data, Resolver& resolver);
    static std::string print(const int32_t& v, const Resolver&) { return std::to_string(v); }
    static void parse(int32_t& v, std::string_view t, Resolver&) { v = codec::parseInt(t); }
    static void remap(int32_t&, const RemapTable&) {}
};

template <>
struct FieldCodec<float> {
    static constexpr const char* typeName = "float";
    static constexpr bool hasRefs = false;
    static void load(float& v, const JsonValue& data, Resolver& resolver);
    static std::string print(const float& v, const Resolver&) { return codec::printFloat(v); }
    static void parse(float& v, std::string_view t, Resolver&) { v = codec::parseFloat(t); }
    static void remap(float&, const RemapTable&) {}
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* typeName = "string";
    static constexpr bool hasRefs = false;
    static void load(std::string& v, const JsonValue& data, Resolver& resolver);
    static std::string print(const std::string& v, const Resolver&) { return v; }
    static void parse(std::string& v, std::string_view t, Resolver&) { v = std::string(t); }
    static void remap(std::string&, const RemapTable&) {}
};

template <>
struct FieldCodec<AssetName> {
    static constexpr const char* typeName = "asset";
    static constexpr bool hasRefs = false;
    static void load(AssetName& v, const JsonValue& data, Resolver& resolver);
    static std::string print(const AssetName& v, const Resolver&) { return v.name.empty() ? "none" : v.name; }
    static void parse(AssetName& v, std::string_view t, Resolver&) { v.name = t == "none" ? "" : std::string(t); }
    static void remap(AssetName&, const RemapTable&) {}
};

template <>
struct FieldCodec<LayerMask> {
    static constexpr const char* typeName = "layers";
    static constexpr bool hasRefs = false;
    // Data gives either the bits as a number or the list of layer numbers.
    static void load(LayerMask& v, const JsonValue& data, Resolver& resolver);
    static std::string print(const LayerMask& v, const Resolver&) { return std::to_string(v.bits); }
    // The bits as a number, unsigned or (as -1 for every layer) signed 32-bit.
    static void parse(LayerMask& v, std::string_view t, Resolver&) { v.bits = codec::parseBits(t); }
    static void remap(LayerMask&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vec2> {
    static constexpr const char* typeName = "vec2";
    static constexpr bool hasRefs = false;
    static void load(Vec2& v, const JsonValue& data, Resolver& resolver);
    static std::string print(const Vec2& v, const Resolver&) {
        return codec::printFloat(v.x) + "," + codec::printFloat(v.y);
    }
    static void parse(Vec2& v, std::string_view t, Resolver&) {
        auto f = codec::textFloats(t, 2);
        v = {f[0], f[1]};
    }
    static void remap(Vec2&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vec3> {
    static constexpr const char* typeName = "vec3";
    static constexpr bool hasRefs = false;
    static void load(Vec3& v, const JsonValue& data, Resolver& resolver);
    static std::string print(const Vec3& v, const Resolver&) {
        return codec::printFloat(v.x) + "," + codec::printFloat(v.y) + "," + codec::printFloat(v.z);
    }
    static void parse(Vec3& v, std::string_view t, Resolver&) {
        auto f = codec::textFloats(t, 3);
        v = {f[0], f[1], f[2]};
    }
    static void remap(Vec3&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vec4> {
    static constexpr const char* typeName = "vec4";
    static constexpr bool hasRefs = false;
    static void load(Vec4& v, const JsonValue& data, Resolver& resolver);
    static std::string print(const Vec4& v, const Resolver&) {
        return codec::printFloat(v.x) + "," + codec::printFloat(v.y) + "," + codec::printFloat(v.z) + "," +
               codec::printFloat(v.w);
    }
    static void parse(Vec4& v, std::string_view t, Resolver&) {
        auto f = codec::textFloats(t, 4);
        v = {f[0], f[1], f[2], f[3]};
    }
    static void remap(Vec4&, const RemapTable&) {}
};

template <>
struct FieldCodec<Color> {
    static constexpr const char* typeName = "color";
    static constexpr bool hasRefs = false;
    // Data gives [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void load(Color& v, const JsonValue& data, Resolver& resolver);
    static std::string print(const Color& v, const Resolver&) {
        return codec::printFloat(v.r) + "," + codec::printFloat(v.g) + "," + codec::printFloat(v.b) + "," +
               codec::printFloat(v.a);
    }
    static void parse(Color& v, std::string_view t, Resolver&) {
        auto f = codec::textFloats(t, 4);
        v = {f[0], f[1], f[2], f[3]};
    }
    static void remap(Color&, const RemapTable&) {}
};

// An enumeration numbered 0..N-1 declares N beside it as `constexpr int enumCount(E)`, so a
// number it does not name is refused.
template <class E>
concept CountedEnum = requires(E e) {
    { enumCount(e) } -> std::convertible_to<int>;
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* typeName = "enum";
    static constexpr bool hasRefs = false;
    static E checked(int32_t n) {
        if constexpr (CountedEnum<E>) {
            if (n < 0 || n >= enumCount(E{}))
                throw FieldError(std::to_string(n) + " is not a value of the enumeration (0 to " +
                                 std::to_string(enumCount(E{}) - 1) + ")");
        }
        return static_cast<E>(n);
    }
    static void load(E& v, const JsonValue& data, Resolver&) { v = checked(codec::enumNumberFromData(data)); }
    static std::string print(const E& v, const Resolver&) { return std::to_string(static_cast<int>(v)); }
    static void parse(E& v, std::string_view t, Resolver&) { v = checked(codec::parseInt(t)); }
    static void remap(E&, const RemapTable&) {}
};

template <>
struct FieldCodec<ObjectRef> {
    static constexpr const char* typeName = "object";
    static constexpr bool hasRefs = true;
    static void load(ObjectRef& v, const JsonValue& data, Resolver& resolver);
    static std::string print(const ObjectRef& v, const Resolver& r) { return v ? r.pathOf(v.get()) : "none"; }
    static void parse(ObjectRef& v, std::string_view t, Resolver& r) { v = codec::objectFromText(t, r); }
    static void remap(ObjectRef& v, const RemapTable& table) {
        if (GameObject* mapped = table.mapObject(v.get())) v = mapped;
    }
};

template <>
struct FieldCodec<Template> {
    static constexpr const char* typeName = "template";
    static constexpr bool hasRefs = true;
    static void load(Template& v, const JsonValue& data, Resolver& resolver);
    static std::string print(const Template& v, const Resolver& r) { return v ? r.pathOf(v.get()) : "none"; }
    static void parse(Template& v, std::string_view t, Resolver& r) {
        v.root = t == "none" ? nullptr : r.resolveTemplate(t);
    }
    // A template inside the copied tree (rare) follows the copy; outside ones stay shared.
    static void remap(Template& v, const RemapTable& table) {
        if (GameObject* mapped = table.mapObject(v.get())) v.root = mapped;
    }
};

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr const char* typeName = "component";
    static constexpr bool hasRefs = true;
    static C* componentOn(GameObject* object, std::string_view what) {
        if (!object) return nullptr;
        C* found = object->getComponent<C>();
        if (!found) throw FieldError("object '" + std::string(what) + "' has no " + C::staticType().name);
        return found;
    }
    static void load(Ref<C>& v, const JsonValue& data, Resolver& r) {
        GameObject* object = codec::objectFromData(data, r);
        v = componentOn(object, codec::pathInData(data));
    }
    static std::string print(const Ref<C>& v, const Resolver& r) { return v ? r.pathOf(&v->gameObject()) : "none"; }
    static void parse(Ref<C>& v, std::string_view t, Resolver& r) { v = componentOn(codec::objectFromText(t, r), t); }
    static void remap(Ref<C>& v, const RemapTable& table) {
        if (Component* mapped = table.mapComponent(v.get())) v = static_cast<C*>(mapped);
    }
};

// Plain pointers appear only as method arguments and results (for example a unit to attack).
template <class C>
struct FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr const char* typeName = "component";
    static constexpr bool hasRefs = false;
    static void load(C*& v, const JsonValue& data, Resolver& r) {
        Ref<C> ref;
        FieldCodec<Ref<C>>::load(ref, data, r);
        v = ref.get();
    }
    static std::string print(C* const& v, const Resolver& r) { return v ? r.pathOf(&v->gameObject()) : "none"; }
    static void parse(C*& v, std::string_view t, Resolver& r) {
        v = FieldCodec<Ref<C>>::componentOn(codec::objectFromText(t, r), t);
    }
    static void remap(C*&, const RemapTable&) {}
};

template <>
struct FieldCodec<GameObject*> {
    static constexpr const char* typeName = "object";
    static constexpr bool hasRefs = false;
    static void load(GameObject*& v, const JsonValue& data, Resolver& resolver);
    static std::string print(GameObject* const& v, const Resolver& r) { return v ? r.pathOf(v) : "none"; }
    static void parse(GameObject*& v, std::string_view t, Resolver& r) { v = codec::objectFromText(t, r); }
    static void remap(GameObject*&, const RemapTable&) {}
};

template <class R>
requires HasRecordInfo<R>
struct FieldCodec<R> {
    static constexpr const char* typeName = "record";
    static constexpr bool hasRefs = true;
    static void load(R& v, const JsonValue& data, Resolver& r) {
        codec::loadRecordFields(&v, R::recordInfo(), data, r);
    }
    static std::string print(const R& v, const Resolver& r);
    static void parse(R&, std::string_view, Resolver&) { throw FieldError("records cannot be set from text"); }
    static void remap(R& v, const RemapTable& table);
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static constexpr const char* typeName = "list";
    static constexpr bool hasRefs = FieldCodec<E>::hasRefs;
    static void load(std::vector<E>& v, const JsonValue& data, Resolver& r) {
        size_t count = codec::listSize(data);
        v.clear();
        v.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            E element{};
            codec::loadListEntry(data, i, [&](const JsonValue& entry) { FieldCodec<E>::load(element, entry, r); });
            v.push_back(std::move(element));
        }
    }
    static std::string print(const std::vector<E>& v, const Resolver& r) {
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ";";
            out += FieldCodec<E>::print(v[i], r);
        }
        return out + "]";
    }
    static void parse(std::vector<E>&, std::string_view, Resolver&) {
        throw FieldError("lists cannot be set from text");
    }
    static void remap(std::vector<E>& v, const RemapTable& table) {
        for (E& element : v) FieldCodec<E>::remap(element, table);
    }
};

// Builds the type-erased field entry for a member of `Owner`.
template <class Owner, class F>
FieldInfo makeField(std::string name, F Owner::*member, FieldAccess access) {
    FieldInfo info;
    info.name = std::move(name);
    info.typeName = FieldCodec<F>::typeName;
    info.access = access;
    info.load = [member](void* owner, const JsonValue& data, Resolver& r) {
        FieldCodec<F>::load(static_cast<Owner*>(owner)->*member, data, r);
    };
    info.print = [member](const void* owner, const Resolver& r) {
        return FieldCodec<F>::print(static_cast<const Owner*>(owner)->*member, r);
    };
    info.parse = [member](void* owner, std::string_view t, Resolver& r) {
        FieldCodec<F>::parse(static_cast<Owner*>(owner)->*member, t, r);
    };
    if constexpr (FieldCodec<F>::hasRefs) {
        info.remap = [member](void* owner, const RemapTable& table) {
            FieldCodec<F>::remap(static_cast<Owner*>(owner)->*member, table);
        };
    }
    return info;
}

// Field table of a plain record type used inside designer lists.
template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class F>
    RecordBuilder& field(std::string name, F R::*member) {
        info_.fields.push_back(makeField<R, F>(std::move(name), member, FieldAccess::designer));
        return *this;
    }

private:
    RecordInfo& info_;
};

template <class R>
requires HasRecordInfo<R> std::string FieldCodec<R>::print(const R& v, const Resolver& r) {
    std::string out = "{";
    const RecordInfo& info = R::recordInfo();
    for (size_t i = 0; i < info.fields.size(); ++i) {
        if (i) out += " ";
        out += info.fields[i].name + "=" + info.fields[i].print(&v, r);
    }
    return out + "}";
}

template <class R>
requires HasRecordInfo<R>
void FieldCodec<R>::remap(R& v, const RemapTable& table) {
    for (const FieldInfo& f : R::recordInfo().fields)
        if (f.remap) f.remap(&v, table);
}

// Declares `static const RecordInfo& recordInfo()` from a `describe(RecordBuilder<T>&)`.
#define QB_RECORD(Type)                               \
    static const ::qb::RecordInfo& recordInfo() {     \
        static const ::qb::RecordInfo info = [] {     \
            ::qb::RecordInfo built;                   \
            built.name = #Type;                       \
            ::qb::RecordBuilder<Type> builder(built); \
            Type::describe(builder);                  \
            return built;                             \
        }();                                          \
        return info;                                  \
    }

}  // namespace qb
