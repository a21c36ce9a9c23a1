#pragma once
// The calendar clock (seconds since 1970-01-01 UTC), apart from the frame clock: it keeps running
// while the game is away. The host provides it; tests set "now" by hand.
#include <cstdint>
#include <optional>
#include <string>

namespace qb {

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual int64_t nowSeconds() const = 0;

    // Earliest and latest moment a calendar date can name here: years 1 to 9999.
    static constexpr int64_t kFirstSecond = -62135596800;
    static constexpr int64_t kLastSecond = 253402300799;
    static bool isValid(int64_t seconds) { return seconds >= kFirstSecond && seconds <= kLastSecond; }
    // "YYYY-MM-DD HH:MM:SS" in the machine's local time zone, or nothing out of range.
    static std::optional<std::string> formatLocal(int64_t seconds);
};

// The machine's real clock.
class SystemWallClock : public WallClock {
public:
    int64_t nowSeconds() const override;
};

}  // namespace qb
