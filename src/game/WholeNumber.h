#pragma once
// The rounding rule wherever a fraction becomes a pixel position, a pixel size or a quality.
#include <cstdint>

namespace orb {

// Rounds to the nearest integer, halves to even. Out-of-range values saturate; NaN gives 0.
std::int32_t WholeNumber(double x);

}  // namespace orb
