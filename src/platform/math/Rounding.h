#pragma once
// Rounding of single-precision values to whole numbers: nearest, exact halves to the even neighbour.
#include <cmath>
#include <cstdint>

namespace qb {

inline int32_t roundHalfEven(float value) {
    // nearbyint follows the default rounding mode, which is round-to-nearest-even. Values beyond
    // the int32 range (and NaN, as zero) clamp: the conversion itself would be undefined.
    float r = std::nearbyint(value);
    if (!(r == r)) return 0;
    if (r >= 2147483648.0f) return INT32_MAX;
    if (r <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(r);
}

}  // namespace qb
