#pragma once
// Plain values a widget is described with (a text's alignment, an image's fill method): the
// widgets say what to show in these words, and the renderer draws from them.
#include <cstdint>

namespace qb {

// Scenes store a text's alignment and an image's fill method by number: the numbers stay.
enum class HAlign : std::uint8_t { left = 0, center = 1, right = 2 };
enum class VAlign : std::uint8_t { top, middle, bottom };

// How an image shows its fill amount: horizontal grows from the left, radial sweeps clockwise
// from twelve o'clock.
enum class FillMethod : std::uint8_t { none = 0, horizontal = 1, radial = 2 };

// How many values each has, for the field readers' range check.
constexpr int enumCount(HAlign) { return 3; }
constexpr int enumCount(FillMethod) { return 3; }

}  // namespace qb
