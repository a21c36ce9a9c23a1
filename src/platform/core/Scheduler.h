#pragma once
// Delayed calls of component methods by name, in scaled seconds. Calls due in the same frame run
// in due-time order, then in the order they were scheduled.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace qb {

class Component;
struct MethodInfo;

class Scheduler {
public:
    void schedule(Component& target, const MethodInfo& method, double due, float interval);
    void cancel(const Component& target, std::string_view method);
    void cancelAll(const Component& target);
    bool isPending(const Component& target, std::string_view method) const;
    // Runs every call due at `now` that was scheduled before this run began.
    void runDue(double now, const World& world);
    // Room for `calls` pending calls in all, so that scheduling up to that many allocates nothing.
    void reserve(size_t calls) {
        heap_.reserve(calls);
        deferred_.reserve(calls);
    }

private:
    struct Entry {
        double due;
        uint64_t sequence;
        Component* target;
        ObjectHandle object;
        const MethodInfo* method;
        float interval;  // > 0 for repeating calls
        bool cancelled;
    };
    static bool later(const Entry& a, const Entry& b);
    std::vector<Entry> heap_;
    std::vector<Entry> deferred_;
    uint64_t nextSequence_ = 0;
};

}  // namespace qb
