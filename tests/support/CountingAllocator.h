#pragma once
// Counts every heap allocation of the process by replacing the global operator new (malloc and free
// do the work). It defines the replacements, so exactly one source file of a program includes it:
// the allocation test and the battle bench.
#include <cstdlib>
#include <new>

#include "platform/core/TypeBuilder.h"

namespace qb::test {
inline long heapAllocations = 0;

// The fixture's floating text never leaves; the game's rises for a second and is destroyed. Added to
// the fixture's template so a long fight keeps as many texts alive as the game does.
class DestroyAfterASecond : public Component {
    QB_COMPONENT(DestroyAfterASecond)
public:
    static void describe(TypeBuilder<DestroyAfterASecond>&) {}
    void onStart() override { world().destroy(gameObject(), 1.0f); }
};
}  // namespace qb::test

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++qb::test::heapAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++qb::test::heapAllocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
