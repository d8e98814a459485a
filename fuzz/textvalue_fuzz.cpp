// TextValue and WholeNumber are total: any text gives a number, any number a 32-bit integer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/WholeNumber.h"
#include "settings/TextValue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = orb::TextValue(text);
    const std::int32_t whole = orb::WholeNumber(value);
    // Rounding never moves a finite in-range value by more than a half.
    if (std::isfinite(value) && value > -2147483648.0 && value < 2147483647.0) {
        if (std::fabs(static_cast<double>(whole) - value) > 0.5) std::abort();
    }
    if (std::isnan(value) && whole != 0) std::abort();
    return 0;
}
