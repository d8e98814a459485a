#pragma once
// The inside of imgctl.dll: the bitmaps it holds and its encoders.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orb::imgctl {

// A copied rectangle: top-down rows of 32-bit pixels, blue, green, red and an unused byte.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // width * height, no padding
    const std::uint8_t* Row(int y) const {
        return reinterpret_cast<const std::uint8_t*>(pixels.data() + static_cast<std::size_t>(y) * width);
    }
    std::uint8_t* Row(int y) {
        return reinterpret_cast<std::uint8_t*>(pixels.data() + static_cast<std::size_t>(y) * width);
    }
};

// The largest bitmap the library copies: 2^28 pixels (1 GiB).
inline constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;

// Encoders: false on any failure, `bytes` then unspecified.
bool EncodeJpeg(const Bitmap& bitmap, int quality, std::vector<std::uint8_t>& bytes);

// EncodeJpeg that gives up as soon as the file would be longer than `maxLength` bytes: the
// bytes of a file that is at most that long are exactly EncodeJpeg's.
enum class JpegOutcome { Encoded, LongerThanLimit, Failed };
JpegOutcome EncodeJpegAtMost(const Bitmap& bitmap, int quality, std::size_t maxLength,
                             std::vector<std::uint8_t>& bytes);
bool EncodePng(const Bitmap& bitmap, std::vector<std::uint8_t>& bytes);

}  // namespace orb::imgctl
