#pragma once
// Counts every heap allocation of the process: tests/allocation/CountingAllocator.cpp replaces the
// global operator new (malloc and free do the work), linked into the allocation tests and the
// battle bench. With QB_ALLOCATION_TRACE set in the environment, every allocation counted while
// `tracing` is on prints its call stack to standard error (frames as binary(+offset), for
// addr2line), to find where a count comes from.
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"

namespace qb::test {
inline long heapAllocations = 0;
// Set by a test around the frames it counts; the trace prints only then.
inline bool tracing = false;

// The fixture's floating text never leaves; the game's rises for a second and is destroyed. Added to
// the fixture's template so a long fight keeps as many texts alive as the game does.
class DestroyAfterASecond : public Component {
    QB_COMPONENT(DestroyAfterASecond)
public:
    static void describe(TypeBuilder<DestroyAfterASecond>&) {}
    void onStart() override { world().destroy(gameObject(), 1.0f); }
};
}  // namespace qb::test
