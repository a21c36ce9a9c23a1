#include "backends/headless/HeadlessRunner.h"

#include <cmath>

namespace qb {

long HeadlessRunner::framesFor(double seconds) const {
    if (seconds <= 0) return 0;
    return static_cast<long>(std::llround(seconds / static_cast<double>(frameTime_)));
}

}  // namespace qb
