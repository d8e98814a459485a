#pragma once
// The two reading rules used wherever a text becomes a number or a fraction becomes a pixel.
#include <cstdint>
#include <string_view>

namespace orb {

// The number at the start of a text. Blanks, tabs and line feeds anywhere are ignored; reading
// stops at the first character that cannot continue a decimal number (sign, digits, one point,
// an exponent by E or e). No number gives 0; a number too large for a double gives +/-infinity.
double TextValue(std::string_view text);

// Rounds to the nearest integer, halves to even. Out-of-range values saturate; NaN gives 0.
std::int32_t WholeNumber(double x);

}  // namespace orb
