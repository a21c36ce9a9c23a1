#pragma once
// Handles to objects and components that read as absent once the target's object is destroyed.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace qb {

class World;
class GameObject;
class Component;

// Slot index plus generation: a destroyed object's slot gets a new generation, so old handles fail.
struct ObjectHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    friend bool operator==(ObjectHandle a, ObjectHandle b) = default;
};

namespace detail {
bool isAlive(const World* world, ObjectHandle handle);
ObjectHandle handleOf(const GameObject& object);
World* worldOf(const GameObject& object);
GameObject& objectOf(const Component& component);
}  // namespace detail

// A reference that may outlive its target. `T` is GameObject or a Component type.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { reset(other.get()); }

    T* get() const { return detail::isAlive(world_, handle_) ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // True for a reference that was set, whether or not its target still lives.
    bool wasSet() const { return target_ != nullptr; }
    ObjectHandle handle() const { return handle_; }

    void reset(T* target) {
        target_ = target;
        if (!target) {
            world_ = nullptr;
            handle_ = {};
            return;
        }
        const GameObject* object = objectFor(target);
        world_ = detail::worldOf(*object);
        handle_ = detail::handleOf(*object);
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.target_ == b.target_ && a.handle_ == b.handle_; }

private:
    static const GameObject* objectFor(const GameObject* object) { return object; }
    static const GameObject* objectFor(const Component* component) { return &detail::objectOf(*component); }

    T* target_ = nullptr;
    World* world_ = nullptr;
    ObjectHandle handle_;
};

using ObjectRef = Ref<GameObject>;

}  // namespace qb
