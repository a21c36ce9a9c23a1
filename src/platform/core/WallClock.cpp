/*
 * Reads the system clock as whole seconds and turns such a count into local calendar text.
 */
#include "platform/core/WallClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace qb {

int64_t SystemWallClock::nowSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<std::string> WallClock::formatLocal(int64_t seconds) {
    if (!isValid(seconds)) return std::nullopt;
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!::localtime_r(&t, &local)) return std::nullopt;
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0: March 2024 arrives as 124 and 2.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return std::string(text);
}

}  // namespace qb
