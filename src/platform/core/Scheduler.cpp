#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/World.h"

namespace qb {

bool Scheduler::later(const Entry& a, const Entry& b) {
    if (a.due != b.due) return a.due > b.due;
    return a.sequence > b.sequence;
}

void Scheduler::schedule(Component& target, const MethodInfo& method, double due, float interval) {
    heap_.push_back({due, nextSequence_++, &target, target.gameObject().handle(), &method, interval, false});
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::cancel(const Component& target, std::string_view method) {
    for (std::vector<Entry>* list : {&heap_, &deferred_})
        for (Entry& e : *list)
            if (e.target == &target && e.method->name == method) e.cancelled = true;
}

void Scheduler::cancelAll(const Component& target) {
    for (std::vector<Entry>* list : {&heap_, &deferred_})
        for (Entry& e : *list)
            if (e.target == &target) e.cancelled = true;
}

bool Scheduler::isPending(const Component& target, std::string_view method) const {
    for (const Entry& e : heap_)
        if (!e.cancelled && e.target == &target && e.method->name == method) return true;
    return false;
}

namespace {
// A due time and the clock are sums of the same frame times and intervals in double, added in
// different orders: a call due "now" may read a rounding error later. This much (far below any
// frame) absorbs it.
constexpr double kDueSlack = 1e-9;

class NoResolver : public Resolver {
public:
    GameObject* resolveObject(std::string_view) override { return nullptr; }
    GameObject* resolveTemplate(std::string_view) override { return nullptr; }
    std::string pathOf(const GameObject*) const override { return {}; }
};
}  // namespace

void Scheduler::runDue(double now, const World& world) {
    const uint64_t before = nextSequence_;
    NoResolver resolver;
    // Calls scheduled while running wait for a later frame, even when due at once.
    while (!heap_.empty() && heap_.front().due <= now + kDueSlack) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Entry e = heap_.back();
        heap_.pop_back();
        if (e.sequence >= before) {
            deferred_.push_back(e);
            continue;
        }
        if (e.cancelled || !world.isAlive(e.object)) continue;
        if (e.interval > 0) {
            // Queued before the call, so the call can cancel its own repeat.
            Entry next = e;
            next.due = e.due + e.interval;
            next.sequence = nextSequence_++;
            heap_.push_back(next);
            std::push_heap(heap_.begin(), heap_.end(), later);
        }
        e.method->call(*e.target, {}, resolver);
    }
    for (Entry& e : deferred_) {
        heap_.push_back(e);
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
    deferred_.clear();
}

}  // namespace qb
