// Whole-number arithmetic and rounding stop at the ends of int instead of wrapping.
#include <gtest/gtest.h>

#include <climits>

#include "platform/math/Saturating.h"

namespace {

// Selects which saturating function a table row calls.
enum class Op { Add, Sub, Mul };

struct ArithmeticCase {
    const char* name;
    Op op;
    int a, b, result;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const ArithmeticCase& c, std::ostream* os) { *os << c.name; }

class Saturating : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(Saturating, StopsAtTheEndsOfInt) {
    const ArithmeticCase& c = GetParam();
    // Mul is the final fallback, so a new Op value would run satMul until it gets its own branch
    // here.
    int got = c.op == Op::Add ? qb::satAdd(c.a, c.b) : c.op == Op::Sub ? qb::satSub(c.a, c.b) : qb::satMul(c.a, c.b);
    EXPECT_EQ(got, c.result);
}

// Rows sit on both sides of each limit. 0 - INT_MIN is 2^31, one past INT_MAX, so it clamps, while
// INT_MIN / 2 * 2 lands exactly on INT_MIN. The last argument turns each name into a test name, so
// names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Saturating,
                         ::testing::Values(ArithmeticCase{"AddInRange", Op::Add, 40, 2, 42},
                                           ArithmeticCase{"AddJustBelowTheTop", Op::Add, INT_MAX - 1, 1, INT_MAX},
                                           ArithmeticCase{"AddPastTheTop", Op::Add, INT_MAX - 1, 10, INT_MAX},
                                           ArithmeticCase{"AddPastTheBottom", Op::Add, INT_MIN + 1, -10, INT_MIN},
                                           ArithmeticCase{"AddOppositeEnds", Op::Add, INT_MAX, INT_MIN, -1},
                                           ArithmeticCase{"SubPastTheBottom", Op::Sub, INT_MIN + 5, 10, INT_MIN},
                                           ArithmeticCase{"NegateTheBottom", Op::Sub, 0, INT_MIN, INT_MAX},
                                           ArithmeticCase{"SubPastTheTop", Op::Sub, INT_MAX, -1, INT_MAX},
                                           ArithmeticCase{"MulInRange", Op::Mul, -6, 7, -42},
                                           ArithmeticCase{"MulPastTheTop", Op::Mul, 3, INT_MAX / 2, INT_MAX},
                                           ArithmeticCase{"MulNegativePastTheBottom", Op::Mul, -3, INT_MAX / 2,
                                                          INT_MIN},
                                           ArithmeticCase{"MulTwoBottoms", Op::Mul, INT_MIN, INT_MIN, INT_MAX},
                                           ArithmeticCase{"MulExactlyTheBottom", Op::Mul, INT_MIN / 2, 2, INT_MIN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Saturating, MulAddClampsEachStep) {
    // The first two arguments are multiplied and the third is added: 5 * 1 + 5 = 10.
    EXPECT_EQ(qb::satMulAdd(5, 1, 5), 10);
    EXPECT_EQ(qb::satMulAdd(5, INT_MAX, 5), INT_MAX);
    // 5 * INT_MAX clamps to INT_MAX, then -5 is added. Clamping only the final total would give
    // INT_MAX instead.
    EXPECT_EQ(qb::satMulAdd(5, INT_MAX, -5), INT_MAX - 5) << "the product clamps before the sum";
    // The same order at the bottom: the product stops at INT_MIN, and adding 100 moves back up
    // from there.
    EXPECT_EQ(qb::satMulAdd(20, INT_MIN, 100), INT_MIN + 100);
}

}  // namespace
