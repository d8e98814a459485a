#include "settings/TextValue.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace orb {
namespace {

bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double TextValue(std::string_view text) {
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
