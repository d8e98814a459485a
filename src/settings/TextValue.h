#pragma once
// The reading rule used wherever a text becomes a number.
#include <string_view>

namespace orb {

// The number at the start of a text. Blanks, tabs and line feeds anywhere are ignored; reading
// stops at the first character that cannot continue a decimal number (sign, digits, one point,
// an exponent by E or e). No number gives 0; a number too large for a double gives +/-infinity.
double TextValue(std::string_view text);

}  // namespace orb
