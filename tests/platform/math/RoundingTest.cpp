/*
 * Pins float-to-int rounding: ties go to the even neighbour, results outside int clamp to its
 * ends, and NaN gives zero.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/math/Rounding.h"

namespace qb {
namespace {

struct RoundingCase {
    float value;
    int expected;
};

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    // These halves are exact in binary, so they are true ties: 2.5 drops to 2 while 3.5 rises to
    // 4.
    const RoundingCase cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {16.5f, 16}, {0.5f, 0},
                                  {1.5f, 2}, {2.4f, 2}, {2.6f, 3},   {-0.5f, 0}};
    for (auto c : cases) EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
}

TEST(RoundHalfEven, ClampsValuesBeyondInt32AndReadsNanAsZero) {
    EXPECT_EQ(roundHalfEven(2.5f), 2);
    EXPECT_EQ(roundHalfEven(-3.5f), -4);
    EXPECT_EQ(roundHalfEven(2147483520.0f), 2147483520);  // the largest float below 2^31
    // 2^31 is one more than INT_MAX, so it must clamp.
    EXPECT_EQ(roundHalfEven(2147483648.0f), INT_MAX);
    EXPECT_EQ(roundHalfEven(4e9f), INT_MAX);
    EXPECT_EQ(roundHalfEven(-2147483648.0f), INT_MIN);
    EXPECT_EQ(roundHalfEven(-1e30f), INT_MIN);
    EXPECT_EQ(roundHalfEven(INFINITY), INT_MAX);
    EXPECT_EQ(roundHalfEven(NAN), 0);
}

}  // namespace
}  // namespace qb
