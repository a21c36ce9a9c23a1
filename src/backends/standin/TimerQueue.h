#pragma once
// Work a stand-in service does later, in real (unscaled) seconds, run at the start of a frame on
// the main loop: answers, loads, events.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace qb {

class TimerQueue {
public:
    void after(double now, double seconds, std::function<void()> run) {
        timers_.push_back({now + seconds, order_++, std::move(run)});
    }
    // Runs what is due at `now`, in due-time then scheduling order; work added meanwhile waits
    // for the next call.
    void runDue(double now) {
        std::vector<Timer> due;
        for (auto it = timers_.begin(); it != timers_.end();) {
            if (it->due <= now + 1e-9) {
                due.push_back(std::move(*it));
                it = timers_.erase(it);
            } else {
                ++it;
            }
        }
        std::sort(due.begin(), due.end(),
                  [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        for (Timer& timer : due) timer.run();
    }
    bool empty() const { return timers_.empty(); }

private:
    struct Timer {
        double due;
        std::uint64_t order;
        std::function<void()> run;
    };
    std::vector<Timer> timers_;
    std::uint64_t order_ = 0;
};

}  // namespace qb
