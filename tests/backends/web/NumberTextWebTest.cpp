// Numbers as text in the browser build, whose standard library has no floating-point
// to_chars/from_chars: the game's own printer and reader must round-trip every value and print
// the same texts as on the desktop, so saved scenes, control answers and logs agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/random/Random.h"
#include "platform/text/NumberText.h"

namespace qb {
namespace {

template <class To, class From>
To bitsAs(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

struct KnownText {
    const char* name;
    float value;
    const char* text;
};

class NumberTextWeb : public testing::TestWithParam<KnownText> {};

// Texts the native build prints for these values (its standard shortest form).
TEST_P(NumberTextWeb, PrintsWhatTheDesktopPrints) { EXPECT_EQ(printFloat(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Values, NumberTextWeb,
                         testing::Values(KnownText{"Tenth", 0.1f, "0.1"}, KnownText{"Third", 1.0f / 3.0f, "0.33333334"},
                                         KnownText{"Whole", 250.0f, "250"}, KnownText{"Negative", -2.5f, "-2.5"},
                                         KnownText{"Large", 1e20f, "1e+20"}, KnownText{"Small", 1e-7f, "1e-07"},
                                         KnownText{"Zero", 0.0f, "0"}, KnownText{"NegativeZero", -0.0f, "-0"}),
                         [](const testing::TestParamInfo<KnownText>& info) { return std::string(info.param.name); });

TEST(NumberTextWebRoundTrip, EveryFloatAndDoubleReadsBackToTheSameBits) {
    // Fewer values than the native test: the printer's search runs slower in WebAssembly.
    Random random(5);
    for (int i = 0; i < 5000; ++i) {
        float f = bitsAs<float>(random.next());
        if (std::isfinite(f)) {
            std::optional<float> back = parseFloat(printFloat(f));
            ASSERT_TRUE(back) << printFloat(f);
            ASSERT_EQ(bitsAs<uint32_t>(*back), bitsAs<uint32_t>(f)) << printFloat(f);
        }
        double d = bitsAs<double>((static_cast<uint64_t>(random.next()) << 32) | random.next());
        if (std::isfinite(d)) {
            std::optional<double> back = parseDouble(printDouble(d));
            ASSERT_TRUE(back) << printDouble(d);
            ASSERT_EQ(bitsAs<uint64_t>(*back), bitsAs<uint64_t>(d)) << printDouble(d);
        }
    }
}

}  // namespace
}  // namespace qb
