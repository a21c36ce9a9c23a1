#include <gtest/gtest.h>

#include <array>

#include "platform/random/Random.h"

namespace qb {
namespace {

// The draws are part of every saved balance run and every seeded test: a change of compiler,
// flags or code that shifts them must fail here, not as drift in a game test.
TEST(RandomTest, DrawsMatchTheRecordedSequenceForFixedSeeds) {
    Random words(42);
    const std::array<uint32_t, 6> expectedWords = {3270867926u, 1795671209u, 1924641435u,
                                                   1143034755u, 4121910957u, 1757328946u};
    for (uint32_t expected : expectedWords) EXPECT_EQ(words.next(), expected);

    Random whole(1);
    for (int expected : {99, 46, 8, 95, 14, 8}) EXPECT_EQ(whole.range(0, 100), expected);

    Random reals(7);
    for (float expected : {-0.406996667f, 0.956384063f, -0.180188894f, 0.774726987f})
        EXPECT_EQ(reals.range(-1.0f, 1.0f), expected);

    Random zero(0);
    for (uint32_t expected : {3894649422u, 2055130073u, 2315086854u}) EXPECT_EQ(zero.next(), expected);
}

TEST(RandomTest, ReseedingStartsTheSequenceAgain) {
    Random r(42);
    r.next();
    r.reseed(42);
    EXPECT_EQ(r.next(), 3270867926u);
}

TEST(RandomTest, DrawsStayInRangeAndEqualBoundsGiveTheLowerBound) {
    Random r(7);
    bool seenLow = false, seenHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seenLow |= v == 3;
        seenHigh |= v == 6;
        float f = r.range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(seenLow && seenHigh);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    EXPECT_EQ(r.below(0), 0u);
}

}  // namespace
}  // namespace qb
