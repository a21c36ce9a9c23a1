#pragma once
// A list of trivially copyable values that keeps its first N in place and goes to the heap only
// past them: the few children most objects have, or the projectiles stuck in a unit for a moment,
// cost no allocation. Not copyable or movable; the heap block, once taken, is kept until the list
// goes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <type_traits>

namespace qb {

template <class T, size_t N>
class InlineList {
    static_assert(std::is_trivially_copyable_v<T> && N > 0);

public:
    using iterator = T*;
    using const_iterator = const T*;

    InlineList() = default;
    InlineList(const InlineList&) = delete;
    InlineList& operator=(const InlineList&) = delete;
    ~InlineList() {
        if (data_ != inline_) delete[] data_;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    std::reverse_iterator<const T*> rbegin() const { return std::reverse_iterator<const T*>(end()); }
    std::reverse_iterator<const T*> rend() const { return std::reverse_iterator<const T*>(begin()); }
    std::span<const T> view() const { return {data_, size_}; }

    void push_back(T value) {
        if (size_ == capacity_) grow();
        data_[size_++] = value;
    }
    void clear() { size_ = 0; }
    // Room for `count` elements in all.
    void reserve(size_t count) {
        while (capacity_ < count) grow();
    }
    // Removes every element equal to `value`; the rest keep their order.
    void eraseValue(const T& value) { size_ = static_cast<uint32_t>(std::remove(begin(), end(), value) - begin()); }

private:
    void grow() {
        const size_t capacity = std::max(size_t{capacity_} * 2, N * 2);
        T* bigger = new T[capacity];
        for (uint32_t i = 0; i < size_; ++i) bigger[i] = data_[i];
        if (data_ != inline_) delete[] data_;
        data_ = bigger;
        capacity_ = static_cast<uint32_t>(capacity);
    }

    T inline_[N]{};
    T* data_ = inline_;
    uint32_t size_ = 0;
    uint32_t capacity_ = N;
};

}  // namespace qb
