#include "game/WholeNumber.h"

#include <cmath>
#include <limits>

namespace orb {

std::int32_t WholeNumber(double x) {
    if (std::isnan(x)) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    if (x >= kMax) return std::numeric_limits<std::int32_t>::max();
    if (x <= kMin) return std::numeric_limits<std::int32_t>::min();
    // nearbyint rounds halves to even in the default rounding mode.
    const double r = std::nearbyint(x);
    if (r >= kMax) return std::numeric_limits<std::int32_t>::max();
    if (r <= kMin) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

}  // namespace orb
