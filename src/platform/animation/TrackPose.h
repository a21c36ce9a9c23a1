#pragma once
// The value one animation track gives its target at one moment.
#include <cstdint>

#include "platform/math/Math.h"

namespace qb {

enum class TrackProperty : std::uint8_t { localPosition, localRotation, localScale };

// `vector` holds position or scale, `rotation` holds rotation; which one is meant follows from the
// track's property.
struct TrackPose {
    Vec3 vector;
    Quat rotation;
};

}  // namespace qb
