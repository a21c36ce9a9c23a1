#pragma once
// Numbers as text, the one way for every reader and printer of the game (field values, sound
// descriptions, the command line, input scripts, the control protocol).
//
// Reading is strict: the whole text must be a decimal number, `-`? digits [`.` digits]
// [`e` [`+`|`-`] digits], with no spaces, no `+` sign in front, no hexadecimal, no `inf` or
// `nan`. A real out of the type's range is refused; one too small for it becomes zero or the
// nearest tiny value. Printing gives the shortest text that reads back to the same bits, in
// plain or exponent form, whichever is shorter (plain on a tie), independent of the C locale.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace qb {

std::optional<double> parseDouble(std::string_view text);
std::optional<float> parseFloat(std::string_view text);
std::string printDouble(double value);
std::string printFloat(float value);

// A whole number in decimal that fits in T, the whole text and nothing else.
template <class T>
requires std::is_integral_v<T> std::optional<T> parseInteger(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace qb
