#pragma once
// Handles to objects and components that read as absent once the target's object is destroyed.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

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
// Which object slots of a world hold a live object, and of which generation. The world keeps it
// beside its slots; every reference reads it, without a call, to tell whether its target lives.
class LiveSlots {
public:
    bool contains(ObjectHandle handle) const {
        return handle.index < marks_.size() && marks_[handle.index] == liveMark(handle.generation);
    }
    void set(ObjectHandle handle) {
        if (handle.index >= marks_.size()) marks_.resize(size_t{handle.index} + 1, 0);
        marks_[handle.index] = liveMark(handle.generation);
    }
    void clear(ObjectHandle handle) {
        if (handle.index < marks_.size()) marks_[handle.index] = 0;
    }
    void reserve(size_t slots) { marks_.reserve(slots); }

private:
    static uint64_t liveMark(uint32_t generation) { return uint64_t{1} << 32 | generation; }
    std::vector<uint64_t> marks_;  // by slot: liveMark(generation) while live, 0 otherwise
};

ObjectHandle handleOf(const GameObject& object);
const LiveSlots* liveSlotsOf(const GameObject& object);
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

    T* get() const { return live_ && live_->contains(handle_) ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // True for a reference that was set, whether or not its target still lives.
    bool wasSet() const { return target_ != nullptr; }
    ObjectHandle handle() const { return handle_; }

    void reset(T* target) {
        target_ = target;
        if (!target) {
            live_ = nullptr;
            handle_ = {};
            return;
        }
        const GameObject* object = objectFor(target);
        live_ = detail::liveSlotsOf(*object);
        handle_ = detail::handleOf(*object);
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.target_ == b.target_ && a.handle_ == b.handle_; }

private:
    static const GameObject* objectFor(const GameObject* object) { return object; }
    static const GameObject* objectFor(const Component* component) { return &detail::objectOf(*component); }

    T* target_ = nullptr;
    const detail::LiveSlots* live_ = nullptr;  // of the target's world
    ObjectHandle handle_;
};

using ObjectRef = Ref<GameObject>;

}  // namespace qb
