// The replaced global operator new and delete of support/CountingAllocator.h.
#include "support/CountingAllocator.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

void traceAllocation(std::size_t size) {
    // The environment is read once, at the first allocation; setting the variable later has no
    // effect.
    static const bool wanted = std::getenv("QB_ALLOCATION_TRACE") != nullptr;
    // An operator new reached while a trace is being written comes back here and returns at once,
    // instead of recursing.
    static bool inside = false;
    if (!wanted || !qb::test::tracing || inside) return;
    inside = true;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    std::fprintf(stderr, "allocation of %zu bytes:\n", size);
    // The next call writes straight to the descriptor, so the buffered heading must go out first
    // to stand above its frames.
    std::fflush(stderr);
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    inside = false;
}

void* counted(std::size_t size) noexcept {
    ++qb::test::heapAllocations;
    traceAllocation(size);
    // malloc(0) may return null, which operator new would take for a failure, so an empty request
    // gets one byte.
    return std::malloc(size ? size : 1);
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
