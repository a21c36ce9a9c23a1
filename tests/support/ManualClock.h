#pragma once
// A calendar clock that tests set by hand.
#include "platform/core/WallClock.h"

namespace qb::test {

class ManualClock : public WallClock {
public:
    explicit ManualClock(int64_t now = 1'800'000'000) : now_(now) {}
    int64_t nowSeconds() const override { return now_; }
    void set(int64_t now) { now_ = now; }
    void advance(int64_t seconds) { now_ += seconds; }

private:
    int64_t now_;
};

}  // namespace qb::test
