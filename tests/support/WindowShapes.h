#pragma once
// The shapes of screen the game is played on, for tests that look at the picture or the layout
// on each: phones upright (with and without a notch), tablets both ways, desktop windows, and
// screens far wider and far taller than any of those.
#include "platform/math/Rect.h"

namespace qb::test {

struct WindowShape {
    const char* name;
    int width, height;
    Insets insets;  // the safe area's insets, in pixels
};

inline constexpr WindowShape kReferenceShape{"9:16", 720, 1280, {}};

inline constexpr WindowShape kWindowShapes[] = {
    kReferenceShape,
    {"9:16 small window", 540, 960, {}},
    {"9:19.5 phone", 1170, 2532, {}},
    {"9:19.5 phone with notch and home bar", 1170, 2532, {0, 141, 0, 102}},
    {"3:4 tablet", 1536, 2048, {}},
    {"4:3 tablet on its side", 2048, 1536, {}},
    {"landscape window", 1280, 800, {}},
    {"landscape phone, notch at the side", 2532, 1170, {141, 0, 141, 63}},
    {"very wide window", 2560, 800, {}},
    {"very tall window", 600, 1800, {}},
};

}  // namespace qb::test
