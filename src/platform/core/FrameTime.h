#pragma once
// Frame clock: scaled and unscaled time, the time scale and the requested frame rate.
#include <cstdint>

namespace qb {

struct FrameTime {
    float deltaTime = 0;          // seconds since the last frame, times timeScale
    float unscaledDeltaTime = 0;  // seconds since the last frame
    double time = 0;              // scaled seconds since the world began
    double unscaledTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 1.0f / 50.0f;
    int targetFrameRate = -1;  // -1: the platform's default
    uint64_t frameCount = 0;
};

}  // namespace qb
