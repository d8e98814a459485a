#include "settings/TextValue.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace orb {
namespace {

bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The usual box text, a few plain digits, read without building strings: the tick reads every
// number box once a second. Up to 15 digits the whole number is exact in a double, as the
// general reading would give it.
constexpr std::size_t kMaxPlainDigits = 15;
bool IsPlainDigits(std::string_view text) {
    if (text.empty() || text.size() > kMaxPlainDigits) return false;
    for (char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

}  // namespace

double TextValue(std::string_view text) {
    if (IsPlainDigits(text)) {
        std::uint64_t value = 0;
        for (char c : text) value = value * 10 + static_cast<std::uint64_t>(c - '0');
        return static_cast<double>(value);
    }
    // First drop every ignored character, then take the longest prefix that forms a number.
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (!IsIgnored(c)) compact.push_back(c);
    }

    std::size_t i = 0;
    const std::size_t n = compact.size();
    std::string number;
    if (i < n && (compact[i] == '+' || compact[i] == '-')) number.push_back(compact[i++]);
    std::size_t mantissaDigits = 0;
    while (i < n && IsDigit(compact[i])) {
        number.push_back(compact[i++]);
        ++mantissaDigits;
    }
    if (i < n && compact[i] == '.') {
        number.push_back(compact[i++]);
        while (i < n && IsDigit(compact[i])) {
            number.push_back(compact[i++]);
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return 0.0;

    // An exponent counts only when at least one digit follows the E and its sign.
    if (i < n && (compact[i] == 'e' || compact[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < n && (compact[j] == '+' || compact[j] == '-')) exponent.push_back(compact[j++]);
        std::size_t expDigits = 0;
        while (j < n && IsDigit(compact[j])) {
            exponent.push_back(compact[j++]);
            ++expDigits;
        }
        if (expDigits > 0) number += exponent;
    }

    // strtod in the "C" locale reading: the decimal separator is always ".".
    // A huge exponent gives HUGE_VAL (infinity); a tiny one gives 0 or a denormal.
    const char* begin = number.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    if (end == begin) return 0.0;
    return value;
}

}  // namespace orb
