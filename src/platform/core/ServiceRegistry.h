#pragma once
// Values the world keeps for facilities it knows nothing about (the outside services, the
// pictures made at run time): one of each type, made on first use and destroyed with the world.
// The type is named by whoever uses it, so the world's own code includes none of their headers.
#include <memory>
#include <type_traits>
#include <vector>

namespace qb {

class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    // The world's S, default-constructed the first time anyone asks for it.
    template <class S>
    S& get() {
        if (S* found = find<S>()) return *found;
        static_assert(std::is_default_constructible_v<S>);
        auto made = std::make_unique<S>();
        S& ref = *made;
        entries_.push_back({&kind<S>, Holder(made.release(), [](void* value) { delete static_cast<S*>(value); })});
        return ref;
    }
    // The world's S, or null while nobody has asked for one.
    template <class S>
    S* find() const {
        for (const Entry& entry : entries_)
            if (entry.kind == &kind<S>) return static_cast<S*>(entry.value.get());
        return nullptr;
    }

private:
    // One distinct address per type: how the registry tells its values apart without RTTI.
    template <class S>
    static inline constexpr char kind = 0;
    using Holder = std::unique_ptr<void, void (*)(void*)>;
    struct Entry {
        const void* kind;
        Holder value;
    };
    std::vector<Entry> entries_;
};

}  // namespace qb
