#include <gtest/gtest.h>

#include "platform/math/Rounding.h"

namespace qb {
namespace {

struct RoundingCase {
    float value;
    int expected;
};

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    const RoundingCase cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {16.5f, 16}, {0.5f, 0},
                                  {1.5f, 2}, {2.4f, 2}, {2.6f, 3},   {-0.5f, 0}};
    for (auto c : cases) EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace qb
