#include "platform/text/NumberText.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Built on the C library's strtod, strtof and snprintf: some standard libraries the game is
// built with lack the floating-point forms of std::from_chars and std::to_chars.
namespace qb {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool wellFormed(std::string_view t) {
    std::size_t i = 0, digits = 0;
    if (i < t.size() && t[i] == '-') ++i;
    for (; i < t.size() && isDigit(t[i]); ++i) ++digits;
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && isDigit(t[i]); ++i) ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        for (; i < t.size() && isDigit(t[i]); ++i) ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == t.size();
}

// The C library reads and writes the decimal point of the current locale.
char decimalPoint() {
    const char* point = std::localeconv()->decimal_point;
    return point && point[0] ? point[0] : '.';
}

template <class T>
T readC(const char* text, char** end) {
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text, end);
    } else {
        return std::strtod(text, end);
    }
}

template <class T>
std::optional<T> parseReal(std::string_view text) {
    if (!wellFormed(text)) return std::nullopt;
    std::string copy(text);
    if (char point = decimalPoint(); point != '.') {
        for (char& c : copy) {
            if (c == '.') c = point;
        }
    }
    errno = 0;
    char* end = nullptr;
    T value = readC<T>(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// `digits` times ten to the power that puts its first digit at `exponent`, read back as T.
// Written with a whole mantissa, so no decimal point (and no locale) is involved.
template <class T>
T readDigits(bool negative, const std::string& digits, int exponent) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%se%d", negative ? "-" : "", digits.c_str(),
                  exponent - static_cast<int>(digits.size()) + 1);
    return readC<T>(text, nullptr);
}

// The same number of digits one unit in the last place up or down; false when it would change
// the number of digits.
bool stepDigits(std::string& digits, int& exponent, int direction) {
    int i = static_cast<int>(digits.size()) - 1;
    if (direction > 0) {
        for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) digits[static_cast<std::size_t>(i)] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
        return true;
    }
    for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '0'; --i) digits[static_cast<std::size_t>(i)] = '9';
    if (i < 0 || (i == 0 && digits[0] == '1' && digits.size() > 1)) return false;
    --digits[static_cast<std::size_t>(i)];
    return digits[0] != '0';
}

// Shortest decimal digits that read back to `value` (finite, not zero) and the exponent of the
// first digit: 0.0123 is digits "123" and exponent -2. Of several with that many digits, the
// nearest to the value.
template <class T>
void shortestDigits(T value, std::string& digits, int& exponent) {
    constexpr int kMaxDigits = std::is_same_v<T, float> ? 9 : 17;
    const bool negative = std::signbit(value);
    char buffer[64];
    for (int precision = 1; precision <= kMaxDigits; ++precision) {
        // The correctly rounded digits: -?d[<point>ddd]e[+-]dd in the current locale.
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
        digits.clear();
        const char* p = buffer;
        for (; *p && *p != 'e'; ++p) {
            if (isDigit(*p)) digits += *p;
        }
        exponent = std::atoi(p + 1);
        if (readDigits<T>(negative, digits, exponent) == value || precision == kMaxDigits) return;
        // Near a boundary the rounded digits can fall just outside the values that read back as
        // `value` while a neighbour with as many digits falls inside.
        long double best = 0;
        bool found = false;
        std::string bestDigits;
        int bestExponent = 0;
        for (int direction : {1, -1}) {
            std::string d = digits;
            int e = exponent;
            if (!stepDigits(d, e, direction) || readDigits<T>(negative, d, e) != value) continue;
            char text[64];
            std::snprintf(text, sizeof text, "%se%d", d.c_str(), e - static_cast<int>(d.size()) + 1);
            long double distance = std::fabs(std::strtold(text, nullptr) - std::fabs(static_cast<long double>(value)));
            if (!found || distance < best) {
                found = true;
                best = distance;
                bestDigits = d;
                bestExponent = e;
            }
        }
        if (found) {
            digits = bestDigits;
            exponent = bestExponent;
            return;
        }
    }
}

template <class T>
std::string printReal(T value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0";
    std::string digits;
    int exponent = 0;
    shortestDigits(value, digits, exponent);
    const int count = static_cast<int>(digits.size());

    std::string scientific = sign + digits.substr(0, 1);
    if (count > 1) {
        scientific += ".";
        scientific.append(digits, 1, std::string::npos);
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += tail;

    std::string plain = sign;
    if (exponent < 0) {
        plain += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (count <= exponent + 1) {
        // A whole number: of the texts of this length that read back, the exact value is the
        // nearest (12345678848, not 12345679000).
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
        plain = whole;
    } else {
        plain += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                 digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return plain.size() <= scientific.size() ? plain : scientific;
}

}  // namespace

std::optional<double> parseDouble(std::string_view text) { return parseReal<double>(text); }
std::optional<float> parseFloat(std::string_view text) { return parseReal<float>(text); }
std::string printDouble(double value) { return printReal(value); }
std::string printFloat(float value) { return printReal(value); }

}  // namespace qb
