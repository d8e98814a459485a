#pragma once
// The inside of imgctl.dll: the bitmaps it holds and its encoders.
#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// The size search's quick look at an attempt: LongerThanLimit only when EncodeJpeg's file at
// `quality` is certain to be longer than `maxLength` bytes; Undecided otherwise (the attempt must
// be encoded to know). It costs a fraction of an encoding: no file is made, and it stops early,
// with Undecided, when the picture seen so far suggests that the file fits.
enum class JpegProbe { LongerThanLimit, Undecided };
JpegProbe ProbeJpegLength(const Bitmap& bitmap, int quality, std::size_t maxLength);

// The Huffman symbols of EncodeJpeg's one scan at a quality, per table number (four), and the
// magnitude bits that follow them: what its optimized coding counts before choosing its tables.
struct JpegSymbolCounts {
    std::array<std::array<std::uint32_t, 17>, 4> dc{};   // by symbol: the difference's bit count
    std::array<std::array<std::uint32_t, 256>, 4> ac{};  // by symbol: zero run << 4 | bit count
    std::uint64_t extraBits = 0;
};
std::optional<JpegSymbolCounts> CountJpegSymbols(const Bitmap& bitmap, int quality);
// The fewest bits that any Huffman tables can code those symbols and bits in (a lower bound on
// the scan's data, before byte stuffing and padding).
double LeastScanBits(const JpegSymbolCounts& counts);

}  // namespace orb::imgctl
