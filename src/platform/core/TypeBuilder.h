#pragma once
// Declaring a component type: `QB_COMPONENT(Type)` in the class and a static
// `describe(TypeBuilder<Type>&)` listing its fields and named methods in one place.
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeInfo.h"

namespace qb {

namespace detail {
template <class M>
struct MemberFunction;
template <class R, class C, class... A>
struct MemberFunction<R (C::*)(A...)> {
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
    static constexpr size_t arity = sizeof...(A);
};
template <class R, class C, class... A>
struct MemberFunction<R (C::*)(A...) const> : MemberFunction<R (C::*)(A...)> {};

template <class Args, size_t... I>
Args parseArgs([[maybe_unused]] std::span<const std::string> text, [[maybe_unused]] Resolver& resolver,
               std::index_sequence<I...>) {
    Args args{};
    (FieldCodec<std::tuple_element_t<I, Args>>::parse(std::get<I>(args), text[I], resolver), ...);
    return args;
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class Owner>
    TypeBuilder& field(std::string name, F Owner::*member, FieldAccess access = FieldAccess::designer) {
        static_assert(std::is_base_of_v<Owner, T>);
        info_.fields.push_back(makeField<T, F>(std::move(name), static_cast<F T::*>(member), access));
        return *this;
    }

    // Marks a type the scene renderer draws.
    TypeBuilder& drawn() {
        info_.drawn = true;
        return *this;
    }
    // Marks a drawn type whose transform nothing but the renderer reads (TypeInfo::drawnOnly).
    TypeBuilder& drawnOnly() {
        info_.drawn = info_.drawnOnly = true;
        return *this;
    }

    template <class M>
    TypeBuilder& method(std::string name, M function) {
        using Traits = detail::MemberFunction<M>;
        using Args = typename Traits::Args;
        using Result = typename Traits::Result;
        MethodInfo info;
        info.name = std::move(name);
        info.returnsValue = !std::is_void_v<Result>;
        addParameterNames<Args>(info, std::make_index_sequence<Traits::arity>{});
        info.call = [function](Component& self, std::span<const std::string> text,
                               Resolver& resolver) -> std::optional<std::string> {
            if (text.size() != Traits::arity) throw FieldError("wrong number of arguments");
            Args args = detail::parseArgs<Args>(text, resolver, std::make_index_sequence<Traits::arity>{});
            T& target = static_cast<T&>(self);
            if constexpr (std::is_void_v<Result>) {
                std::apply([&](auto&... a) { (target.*function)(a...); }, args);
                return std::nullopt;
            } else {
                Result r = std::apply([&](auto&... a) { return (target.*function)(a...); }, args);
                return FieldCodec<std::decay_t<Result>>::print(r, resolver);
            }
        };
        info.checkArguments = [](std::span<const std::string> text, Resolver& resolver) {
            if (text.size() != Traits::arity) throw FieldError("wrong number of arguments");
            (void)detail::parseArgs<Args>(text, resolver, std::make_index_sequence<Traits::arity>{});
        };
        info_.methods.push_back(std::move(info));
        return *this;
    }

    // Takes over the fields and methods of a base component type.
    template <class Base>
    TypeBuilder& inherit() {
        const TypeInfo& base = Base::staticType();
        info_.fields.insert(info_.fields.end(), base.fields.begin(), base.fields.end());
        info_.methods.insert(info_.methods.end(), base.methods.begin(), base.methods.end());
        info_.bases.push_back(&base);
        info_.bases.insert(info_.bases.end(), base.bases.begin(), base.bases.end());
        info_.needsInScene.insert(info_.needsInScene.end(), base.needsInScene.begin(), base.needsInScene.end());
        return *this;
    }

    // A scene holding this type must also hold an `Other` (or one derived from it), checked at load.
    template <class Other>
    TypeBuilder& needsInScene() {
        info_.needsInScene.push_back(&Other::staticType());
        return *this;
    }

private:
    template <class Args, size_t... I>
    static void addParameterNames(MethodInfo& info, std::index_sequence<I...>) {
        (info.parameterTypes.push_back(FieldCodec<std::tuple_element_t<I, Args>>::typeName), ...);
    }
    TypeInfo& info_;
};

template <class T>
TypeInfo buildTypeInfo(const char* name) {
    TypeInfo info;
    info.name = name;
    if constexpr (!std::is_abstract_v<T>) {
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info.clone = [](const Component& original) {
            return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(original)));
        };
        // No exception may leave the memory without a live object: copies that throw end the program.
        // A type may instead set itself like the original in place (recopyFrom), so that a reused
        // copy keeps the room its lists and names already have instead of allocating them again.
        info.recopy = [](Component& target, const Component& original) noexcept {
            T& typed = static_cast<T&>(target);
            if constexpr (requires(T & t, const T& o) { t.recopyFrom(o); }) {
                typed.recopyFrom(static_cast<const T&>(original));
            } else {
                typed.~T();
                ::new (static_cast<void*>(&typed)) T(static_cast<const T&>(original));
            }
        };
    }
    // The one place a type's step hooks are found: a hook a base type overrides counts as well
    // (`&T::onUpdate` names the base's), and World::enlist lists components by this mask.
    info.hooks.update = !std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>;
    info.hooks.fixedUpdate = !std::is_same_v<decltype(&T::onFixedUpdate), void (Component::*)()>;
    info.hooks.lateUpdate = !std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>;
    TypeBuilder<T> builder(info);
    T::describe(builder);
    return info;
}

}  // namespace qb

// Inside a component class: its descriptor, built once from its static describe().
#define QB_COMPONENT(Type)                                                   \
public:                                                                      \
    using QbDescribedType = Type;                                            \
    static const ::qb::TypeInfo& staticType() {                              \
        static const ::qb::TypeInfo info = ::qb::buildTypeInfo<Type>(#Type); \
        return info;                                                         \
    }                                                                        \
    const ::qb::TypeInfo& typeInfo() const override { return staticType(); }
