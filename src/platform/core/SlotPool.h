#pragma once
// Values in numbered slots, reached through handles {index, generation}. Freeing a slot gives it a
// new generation, so every handle kept from before reads as absent, also once the slot is reused.
//
// Order is part of the contract (replays depend on it): a new value takes the most recently freed
// slot, else a new one at the end; forEachLive() walks live slots by ascending index.
//
// A freed slot keeps its value until it is reused: callers may still read it by index (lists that
// name slots), and acquire() hands it back as it was. When a slot's generation has gone through
// every value of the handle's generation type, the slot is not reused again, so no kept handle can
// ever match a later value.
#include <cstdint>
#include <utility>
#include <vector>

namespace qb {

// `Handle` is a struct with unsigned `index` and `generation` members; a default one names no slot.
template <class T, class Handle>
class SlotPool {
public:
    using Generation = decltype(Handle::generation);

    // A slot for a new value: the slot keeps its old value (a default one when new) for the caller
    // to fill in.
    Handle acquire() {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.live = true;
        return handleOf(index, slot.generation);
    }
    Handle insert(T value) {
        Handle handle = acquire();
        slots_[handle.index].value = std::move(value);
        return handle;
    }

    // Frees the slot: retire() then release(). False (and nothing done) for a stale handle.
    bool erase(Handle handle) {
        if (!retire(handle)) return false;
        release(handle.index);
        return true;
    }
    // The two halves of erase(), for a caller that must still use the value after its handles went
    // stale and before the slot can be reused.
    bool retire(Handle handle) {
        if (!find(handle)) return false;
        Slot& slot = slots_[handle.index];
        slot.live = false;
        ++slot.generation;
        return true;
    }
    // `index` must name a retired slot that was not released since.
    void release(uint32_t index) {
        // Generation back at zero: every value was handed out, the slot is spent.
        if (slots_[index].generation != Generation{0}) free_.push_back(index);
    }

    T* find(Handle handle) {
        if (handle.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[handle.index];
        return slot.live && slot.generation == handle.generation ? &slot.value : nullptr;
    }
    const T* find(Handle handle) const { return const_cast<SlotPool*>(this)->find(handle); }
    bool contains(Handle handle) const { return find(handle) != nullptr; }

    // Room for `slots` slots in all, live or free, made ahead so that acquiring and freeing up to
    // that many allocates nothing; the order slots are handed out in stays the same.
    void reserve(size_t slots) {
        slots_.reserve(slots);
        free_.reserve(slots);
    }

    // Every slot ever made, live or free.
    uint32_t size() const { return static_cast<uint32_t>(slots_.size()); }
    bool isLive(uint32_t index) const { return slots_[index].live; }
    // The handle a live slot answers to now.
    Handle handleAt(uint32_t index) const { return handleOf(index, slots_[index].generation); }
    // Any slot's value, live or free.
    T& operator[](uint32_t index) { return slots_[index].value; }
    const T& operator[](uint32_t index) const { return slots_[index].value; }

    // f(index, value) for each live slot, by ascending index.
    template <class F>
    void forEachLive(F&& f) {
        for (uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].live) f(i, slots_[i].value);
    }
    template <class F>
    void forEachLive(F&& f) const {
        for (uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].live) f(i, std::as_const(slots_[i].value));
    }

private:
    struct Slot {
        T value{};
        Generation generation{0};
        bool live = false;
    };

    static Handle handleOf(uint32_t index, Generation generation) {
        Handle handle;
        handle.index = index;
        handle.generation = generation;
        return handle;
    }

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace qb
