/*
 * Checks the number printers and parsers against each other and against the standard library.
 * Tables give exact expected texts and values, while long runs over random bit patterns, powers of
 * two and short decimals compare the printers with std::to_chars and read printed floats back. The
 * parsers are held to a strict grammar in which the whole text must be a finite decimal in range.
 * A last group switches the C locale to one with a decimal comma to show that neither direction
 * depends on it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/random/Random.h"
#include "platform/text/NumberText.h"

namespace qb {
namespace {

struct PrintCase {
    const char* name;
    double value;
    // The two texts differ when the types need different numbers of digits: a third takes 16 as a
    // double but 8 as a float.
    const char* asDouble;
    const char* asFloat;
};
// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of the
// struct's raw bytes.
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class NumberPrint : public testing::TestWithParam<PrintCase> {};

TEST_P(NumberPrint, GivesTheShortestTextThatReadsBack) {
    const PrintCase& c = GetParam();
    EXPECT_EQ(printDouble(c.value), c.asDouble);
    // The value is narrowed before printing, which is why 1e300 is expected as "inf" here.
    EXPECT_EQ(printFloat(static_cast<float>(c.value)), c.asFloat);
}

// The shorter of plain and exponent form wins, and plain wins a tie. 1e10 takes 5 characters
// against 11, so it gets the exponent; 0.001 and 1e-03 both take 5, so it stays plain. 12345678848
// stays plain because its exponent form is longer.
INSTANTIATE_TEST_SUITE_P(All, NumberPrint,
                         testing::Values(PrintCase{"Zero", 0.0, "0", "0"}, PrintCase{"NegativeZero", -0.0, "-0", "-0"},
                                         PrintCase{"One", 1.0, "1", "1"}, PrintCase{"Tenth", 0.1, "0.1", "0.1"},
                                         PrintCase{"Third", 1.0 / 3.0, "0.3333333333333333", "0.33333334"},
                                         PrintCase{"Hundred", 100.0, "100", "100"},
                                         PrintCase{"Negative", -2.5, "-2.5", "-2.5"},
                                         PrintCase{"TenBillion", 1e10, "1e+10", "1e+10"},
                                         PrintCase{"WholeAndExact", 12345678848.0, "12345678848", "12345678848"},
                                         PrintCase{"Small", 1e-5, "1e-05", "1e-05"},
                                         PrintCase{"Thousandth", 0.001, "0.001", "0.001"},
                                         PrintCase{"TwoToThe24", 16777216.0, "16777216", "16777216"},
                                         PrintCase{"Big", 1e300, "1e+300", "inf"},
                                         PrintCase{"FrameTime", 1.0 / 60.0, "0.016666666666666666", "0.016666668"},
                                         PrintCase{"Infinity", HUGE_VAL, "inf", "inf"},
                                         PrintCase{"MinusInfinity", -HUGE_VAL, "-inf", "-inf"},
                                         PrintCase{"NotANumber", std::nan(""), "nan", "nan"}),
                         [](const testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

// The native standard library's shortest form is the reference: the game's own printer must give
// the same text for every value, so lines that programs read stay as they were.
TEST(NumberPrint, MatchesTheStandardShortestFormOverManyValues) {
    Random random(7);
    char buffer[64];
    auto expectSame = [&](auto value) {
        // to_chars writes no terminating nul, so the text is built from the end pointer it
        // returns.
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        const std::string reference(buffer, end);
        // Floats need their own printer: widened to double, 0.1f would print as
        // 0.10000000149011612.
        if constexpr (std::is_same_v<decltype(value), float>) {
            // The bits go into the failure message so that the exact value can be rebuilt. A
            // failed ASSERT leaves only this lambda, and the loops carry on.
            ASSERT_EQ(printFloat(value), reference) << std::bit_cast<uint32_t>(value);
        } else {
            ASSERT_EQ(printDouble(value), reference) << std::bit_cast<uint64_t>(value);
        }
    };
    for (int i = 0; i < 200000; ++i) {
        // Random bits, unlike random numbers from a range, reach every size of exponent,
        // subnormals included. Patterns that make an infinity or a NaN are skipped.
        float f = std::bit_cast<float>(random.next());
        if (std::isfinite(f)) expectSame(f);
        // One draw gives 32 bits, so a double takes two.
        uint64_t bits = (static_cast<uint64_t>(random.next()) << 32) | random.next();
        double d = std::bit_cast<double>(bits);
        if (std::isfinite(d)) expectSame(d);
    }
    // Powers of two have a narrower gap below them than above, where a naive search goes wrong.
    for (int e = -149; e < 128; ++e) expectSame(std::ldexp(1.0f, e));
    // From the smallest subnormal, 2 to the -1074, up to 2 to the 1023, the largest power a double
    // holds. The float loop above does the same from -149 to 127.
    for (int e = -1074; e < 1024; ++e) expectSame(std::ldexp(1.0, e));
    // Short decimals, as designers write them.
    for (int i = -5000; i <= 5000; ++i) {
        // Hundredths from -50 to 50 as floats, then thousandths from -5 to 5 as doubles.
        expectSame(static_cast<float>(i) / 100.0f);
        expectSame(static_cast<double>(i) / 1000.0);
    }
    expectSame(std::numeric_limits<float>::max());
    expectSame(std::numeric_limits<float>::denorm_min());
    expectSame(std::numeric_limits<double>::max());
    expectSame(std::numeric_limits<double>::denorm_min());
}

TEST(NumberPrint, EveryPrintedValueReadsBackToTheSameBits) {
    Random random(11);
    for (int i = 0; i < 100000; ++i) {
        float f = std::bit_cast<float>(random.next());
        // The parser refuses "inf" and "nan", so these values have no way back.
        if (!std::isfinite(f)) continue;
        std::optional<float> back = parseFloat(printFloat(f));
        ASSERT_TRUE(back) << printFloat(f);
        // Compared as bits because == would accept 0 for -0.
        EXPECT_EQ(std::bit_cast<uint32_t>(*back), std::bit_cast<uint32_t>(f)) << printFloat(f);
    }
}

struct ParseCase {
    const char* text;
    double value;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

class NumberParse : public testing::TestWithParam<ParseCase> {};

TEST_P(NumberParse, ReadsTheWholeText) {
    const ParseCase& c = GetParam();
    std::optional<double> d = parseDouble(c.text);
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(*d, c.value);
    std::optional<float> f = parseFloat(c.text);
    ASSERT_TRUE(f) << c.text;
    // Reading straight to float must agree with reading a double and narrowing it.
    EXPECT_EQ(*f, static_cast<float>(c.value));
}

// Leading zeros, a point with digits on only one side, and either case of the exponent letter are
// all accepted.
INSTANTIATE_TEST_SUITE_P(All, NumberParse,
                         testing::Values(ParseCase{"0", 0.0}, ParseCase{"-0", -0.0}, ParseCase{"12", 12.0},
                                         ParseCase{"-2.5", -2.5}, ParseCase{".5", 0.5}, ParseCase{"5.", 5.0},
                                         ParseCase{"1e3", 1000.0}, ParseCase{"1E-2", 0.01}, ParseCase{"2.5e+1", 25.0},
                                         ParseCase{"007", 7.0}, ParseCase{"0.016666668", 0.016666668},
                                         // Too small for the type: zero, not an error.
                                         ParseCase{"1e-400", 0.0}));

class NumberReject : public testing::TestWithParam<const char*> {};

TEST_P(NumberReject, RefusesTextThatIsNotAFiniteDecimalInRange) {
    EXPECT_FALSE(parseDouble(GetParam())) << GetParam();
    EXPECT_FALSE(parseFloat(GetParam())) << GetParam();
}

// The refusals cover space at either end, a leading plus, missing digits, hexadecimal and trailing
// characters. Infinity and NaN are refused even in the spelling the printers give. Overflow such
// as 1e400 is refused, while 1e-400 above reads as zero.
INSTANTIATE_TEST_SUITE_P(All, NumberReject,
                         testing::Values("", " 1", "1 ", "+1", "abc", "1x", "1,5", "--1", "-", ".", "e5", "1e", "1e+",
                                         "0x10", "inf", "-inf", "infinity", "nan", "NaN", "1e400", "-1e400", "1.5.2",
                                         "1e5.5", "\t2"));

TEST(NumberParse, AFloatOutOfItsRangeIsRefusedWhereADoubleIsNot) {
    EXPECT_EQ(parseDouble("1e308"), 1e308);
    EXPECT_FALSE(parseFloat("1e308"));
    // The largest float is about 3.4028e38, so this is just over it and 3.4e38 just under.
    EXPECT_FALSE(parseFloat("3.5e38"));
    EXPECT_EQ(parseFloat("3.4e38"), 3.4e38f);
}

// The build makes the locale (tests/CMakeLists.txt); the C library finds it through LOCPATH.
TEST(NumberText, IgnoresTheLocalesDecimalComma) {
    // Put back at the end however the test ends: the other tests of the process read numbers too.
    struct Restore {
        std::string locale, path;
        // Tells a LOCPATH that was unset from one set to an empty string, so the destructor
        // restores the right state.
        bool hadPath;
        ~Restore() {
            std::setlocale(LC_NUMERIC, locale.c_str());
            if (hadPath)
                ::setenv("LOCPATH", path.c_str(), 1);
            else
                ::unsetenv("LOCPATH");
        }
    };
    // A null argument only asks for the current locale. A later setlocale call may overwrite the
    // returned text, so Restore keeps its own copy.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* oldPath = std::getenv("LOCPATH");
    Restore restore{previous ? previous : "C", oldPath ? oldPath : "", oldPath != nullptr};
    ::setenv("LOCPATH", QB_TEST_LOCALES_DIR, 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "no locale in " << QB_TEST_LOCALES_DIR;
    // Proves that the comma is really in force; without it the checks below would pass and show
    // nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(printFloat(2.5f), "2.5");
    EXPECT_EQ(printDouble(0.1), "0.1");
    EXPECT_EQ(parseDouble("2.5"), 2.5);
    EXPECT_EQ(parseFloat("-1.25e3"), -1250.0f);
    // The comma stays refused even where the locale makes it the decimal mark.
    EXPECT_FALSE(parseDouble("2,5"));
    EXPECT_FALSE(parseFloat("2,5"));
}

TEST(NumberText, IntegersReadWholeAndInRange) {
    EXPECT_EQ(parseInteger<int>("42"), 42);
    EXPECT_EQ(parseInteger<int>("-7"), -7);
    EXPECT_EQ(parseInteger<int>("2147483647"), 2147483647);
    // 2147483648 is one past the largest 32-bit int and is refused, neither wrapped nor clamped.
    // "1.5" and "1e3" are refused too, not read up to the first character that does not fit.
    for (const char* bad : {"", "2147483648", "1.5", "+1", " 1", "1 ", "abc", "1e3"}) {
        EXPECT_FALSE(parseInteger<int>(bad)) << bad;
    }
    // Refused, where the C library's strtoul would wrap a minus sign round to a huge value.
    EXPECT_FALSE(parseInteger<unsigned>("-1"));
}

}  // namespace
}  // namespace qb
