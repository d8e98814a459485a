#pragma once
// Looking inside a JPEG file's bytes: its marker segments before the first scan, its
// quantisation tables, and the tables libjpeg makes for a quality of its standard scale: the
// example tables of the JPEG standard (ITU-T T.81, Annex K) scaled for that quality. Equal
// tables tell the quality a file was encoded at.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace orb::testing {

// 64 entries in the natural order of the 8 x 8 block, row by row.
using QuantTable = std::array<int, 64>;
// Tables by their number: 0 for luminance, 1 for chrominance as libjpeg assigns them.
using QuantTables = std::map<int, QuantTable>;

// The natural position of each entry in the order a file stores them (the zigzag walk over the
// block's anti-diagonals, from the top-left corner).
inline std::array<int, 64> ZigzagToNatural() {
    std::array<int, 64> order{};
    std::size_t k = 0;
    for (int diagonal = 0; diagonal < 15; ++diagonal) {
        const int first = std::max(0, diagonal - 7);
        const int last = std::min(diagonal, 7);
        for (int step = 0; step <= last - first; ++step) {
            // Even diagonals run up and to the right (rows falling), odd ones down and to the left.
            const int row = diagonal % 2 == 0 ? last - step : first + step;
            order[k++] = row * 8 + (diagonal - row);
        }
    }
    return order;
}

using JpegBytes = std::span<const std::uint8_t>;

// Calls visit(marker, payload) for each marker segment from the start of the file up to the
// first scan, the payload being the segment's bytes after its length, until visit returns
// false. False when the bytes are no JPEG or a segment is cut short.
template <typename Visit>
bool ForEachJpegSegment(JpegBytes jpeg, Visit visit) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return false;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        if (jpeg[at] != 0xFF) return false;
        const int marker = jpeg[at + 1];
        const std::size_t length = static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (length < 2 || at + 2 + length > jpeg.size()) return false;
        if (marker == 0xDA || !visit(marker, jpeg.subspan(at + 4, length - 2))) return true;  // the scan
        at += 2 + length;
    }
    return false;
}
inline JpegBytes BytesOf(const std::string& bytes) {
    return JpegBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The tables of the DQT segments before the first scan; empty when the bytes are no JPEG or a
// segment is cut short.
inline QuantTables ReadQuantTables(JpegBytes jpeg) {
    const std::array<int, 64> natural = ZigzagToNatural();
    QuantTables tables;
    const bool read = ForEachJpegSegment(jpeg, [&](int marker, JpegBytes payload) {
        if (marker != 0xDB) return true;
        for (std::size_t p = 0; p < payload.size();) {
            const std::size_t size = (payload[p] >> 4) == 0 ? 1 : 2;  // 8-bit or 16-bit entries
            const int number = payload[p] & 15;
            if (p + 1 + 64 * size > payload.size()) return false;
            QuantTable table{};
            for (std::size_t k = 0; k < 64; ++k) {
                const std::size_t e = p + 1 + k * size;
                table[static_cast<std::size_t>(natural[k])] =
                    size == 1 ? payload[e] : (payload[e] << 8 | payload[e + 1]);
            }
            tables[number] = table;
            p += 1 + 64 * size;
        }
        return true;
    });
    return read ? tables : QuantTables{};
}

// libjpeg's tables for `quality` (1 to 100) with baseline entries (at most 255): the Annex K
// tables times 5000 / quality below 50 and times 200 - 2 * quality from 50 on, in percent,
// rounded, each entry at least 1.
inline QuantTables StandardQuantTables(int quality) {
    static constexpr QuantTable kLuminance{
        16, 11, 10, 16, 24,  40,  51,  61,   //
        12, 12, 14, 19, 26,  58,  60,  55,   //
        14, 13, 16, 24, 40,  57,  69,  56,   //
        14, 17, 22, 29, 51,  87,  80,  62,   //
        18, 22, 37, 56, 68,  109, 103, 77,   //
        24, 35, 55, 64, 81,  104, 113, 92,   //
        49, 64, 78, 87, 103, 121, 120, 101,  //
        72, 92, 95, 98, 112, 100, 103, 99,
    };
    static constexpr QuantTable kChrominance{
        17, 18, 24, 47, 99, 99, 99, 99,  //
        18, 21, 26, 66, 99, 99, 99, 99,  //
        24, 26, 56, 99, 99, 99, 99, 99,  //
        47, 66, 99, 99, 99, 99, 99, 99,  //
        99, 99, 99, 99, 99, 99, 99, 99,  //
        99, 99, 99, 99, 99, 99, 99, 99,  //
        99, 99, 99, 99, 99, 99, 99, 99,  //
        99, 99, 99, 99, 99, 99, 99, 99,
    };
    quality = std::clamp(quality, 1, 100);
    const long scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    const auto scaled = [&](const QuantTable& base) {
        QuantTable table{};
        for (std::size_t i = 0; i < 64; ++i)
            table[i] = static_cast<int>(std::clamp((base[i] * scale + 50) / 100, 1L, 255L));
        return table;
    };
    return QuantTables{{0, scaled(kLuminance)}, {1, scaled(kChrominance)}};
}

}  // namespace orb::testing
