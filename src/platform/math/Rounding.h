#pragma once
// Rounding of single-precision values to whole numbers: nearest, exact halves to the even neighbour.
#include <cmath>
#include <cstdint>

namespace qb {

inline int32_t roundHalfEven(float value) {
    // nearbyint follows the default rounding mode, which is round-to-nearest-even.
    return static_cast<int32_t>(std::nearbyint(value));
}

}  // namespace qb
