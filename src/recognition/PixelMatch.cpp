#include "recognition/PixelMatch.h"

#include <cstdlib>

#include "recognition/GameLook.h"

namespace orb {
namespace {

bool Near(int expected, int actual) { return std::abs(expected - actual) <= kColorTolerance; }

}  // namespace

RgbColor SplitColor(std::uint32_t color) {
    // The colour is taken as the system's signed 32-bit colour value and divided with truncation
    // toward zero. A real colour 0x00BBGGRR is positive and splits into its bytes; the invalid
    // colour (-1) splits into red 255, green 0, blue 0, which is close to no sample point.
    const std::int32_t c = static_cast<std::int32_t>(color);
    return RgbColor{static_cast<int>(c & 255), static_cast<int>((c / 256) & 255), static_cast<int>((c / 65536) & 255)};
}

std::uint32_t ColorAt(const ImageView& picture, int x, int y) {
    if (picture.Empty() || x < 0 || y < 0 || x >= picture.width || y >= picture.height) return kInvalidColor;
    const Bgra p = picture.At(x, y);
    return static_cast<std::uint32_t>(p.r) | (static_cast<std::uint32_t>(p.g) << 8) |
           (static_cast<std::uint32_t>(p.b) << 16);
}

std::uint32_t ColorAt(const GameCopy& copy, int x, int y) {
    if (x < 0 || y < 0 || x >= copy.client.Width() || y >= copy.client.Height()) return kInvalidColor;
    return ColorAt(copy.pixels, x - copy.area.x, y - copy.area.y);
}

bool MatchPixel(const GameCopy& copy, const SamplePoint& point) {
    const ClientPixel pixel = SamplePixel(point, copy.client);
    const RgbColor c = SplitColor(ColorAt(copy, pixel.x, pixel.y));
    return Near(point.r, c.r) && Near(point.g, c.g) && Near(point.b, c.b);
}

bool MatchesSignature(const GameCopy& copy, const Signature& signature) {
    for (const SamplePoint& point : signature) {
        if (!MatchPixel(copy, point)) return false;
    }
    return true;
}

}  // namespace orb
