/*
 * Pins down which strings WebPlatform::isWebAddress takes as a web address: a table pairs each
 * string with the expected answer, and one parameterised test compares the two and prints the
 * string on a mismatch.
 */
#include <gtest/gtest.h>

#include "backends/web/WebPlatform.h"

namespace qb {
namespace {

struct AddressCase {
    const char* name;
    const char* url;
    bool opens;
};

class WebAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, OnlyWebAddressesOpenInANewTab) {
    EXPECT_EQ(WebPlatform::isWebAddress(GetParam().url), GetParam().opens) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(Addresses, WebAddressTest,
                         testing::Values(AddressCase{"Https", "https://example.org/rate?id=1", true},
                                         AddressCase{"Http", "http://example.org", true},
                                         AddressCase{"UpperCaseScheme", "HTTPS://example.org", true},
                                         AddressCase{"ScriptScheme", "javascript:alert(1)", false},
                                         AddressCase{"DataScheme", "data:text/html,<b>x</b>", false},
                                         AddressCase{"FileScheme", "file:///etc/passwd", false},
                                         AddressCase{"SchemeOnly", "https://", false},
                                         AddressCase{"LeadingSpace", " https://example.org", false},
                                         AddressCase{"Empty", "", false}),
                         [](const testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb
