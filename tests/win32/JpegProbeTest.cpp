// The size search's probe inside imgctl.dll, tested on the library's own encoder (its sources are
// built into the test program): the symbols it counts are the ones the encoder codes, the bound
// it draws from them never passes the file, and it rules an attempt out only when the file is
// longer than the limit.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "imgctl/ImgctlInternal.h"

namespace orb::imgctl {
namespace {

// A picture made by `paint(x, y, width, height)`, which gives each pixel as 0xRRGGBB.
template <typename Paint>
Bitmap MakePicture(int width, int height, Paint paint) {
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.pixels[static_cast<std::size_t>(y) * width + x] = paint(x, y, width, height);  // B, G, R, 0
    return bitmap;
}

std::uint32_t Noise(int x, int y) {
    std::uint32_t v = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return v ^ (v >> 15);
}

struct Picture {
    std::string name;
    Bitmap bitmap;
    bool even;  // detail spread over the whole picture
};

std::vector<Picture> Pictures() {
    std::vector<Picture> pictures;
    pictures.push_back({"detailed 500x375",
                        MakePicture(500, 375,
                                    [](int x, int y, int w, int h) -> std::uint32_t {
                                        const std::uint32_t n = Noise(x, y) % 24;
                                        const bool stripe = ((x / 7) + (y / 5)) % 3 == 0;
                                        return (((x * 255 / w + n) % 256) << 16) |
                                               ((stripe ? 230u : y * 200u / h) << 8) |
                                               ((static_cast<std::uint32_t>(x * y / 37) + n) % 256);
                                    }),
                        true});
    pictures.push_back(
        {"noise 160x120", MakePicture(160, 120, [](int x, int y, int, int) { return Noise(x, y) & 0xFFFFFFu; }), true});
    pictures.push_back(
        {"flat top, noisy bottom 320x240",
         MakePicture(320, 240,
                     [](int x, int y, int, int h) { return y < h * 3 / 4 ? 0x336699u : Noise(x, y) & 0xFFFFFFu; }),
         false});
    pictures.push_back({"odd size 37x23",
                        MakePicture(37, 23,
                                    [](int x, int y, int, int) {
                                        return (Noise(x, y) & 0x3F3F3Fu) +
                                               static_cast<std::uint32_t>(x * 5 + y * 0x0500);
                                    }),
                        false});
    pictures.push_back({"one colour 64x48", MakePicture(64, 48, [](int, int, int, int) { return 0x808080u; }), false});
    return pictures;
}

constexpr int kQualities[] = {100, 95, 90, 85, 80, 50, 10, 1};

// What the test needs of a baseline JPEG file: each Huffman table's code length per symbol
// (0: no code), by class (0 DC, 1 AC) and number, and the length of the scan's data without its
// stuffed bytes.
struct FileLayout {
    std::map<std::pair<int, int>, std::array<int, 256>> codeLengths;
    std::size_t scanBytes = 0;
};

std::optional<FileLayout> ReadLayout(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    FileLayout layout;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return std::nullopt;
        const int marker = bytes[at + 1];
        const std::size_t length = (static_cast<std::size_t>(bytes[at + 2]) << 8) | bytes[at + 3];
        const std::size_t end = at + 2 + length;
        if (end > bytes.size()) return std::nullopt;
        if (marker == 0xC4) {  // one or more Huffman tables
            std::size_t p = at + 4;
            while (p + 17 <= end) {
                std::array<int, 256> lengths{};
                const std::pair<int, int> key{bytes[p] >> 4, bytes[p] & 15};
                std::size_t symbol = p + 17;
                for (int bits = 1; bits <= 16; ++bits)
                    for (int i = 0; i < bytes[p + bits]; ++i) {
                        if (symbol >= end) return std::nullopt;
                        lengths[bytes[symbol++]] = bits;
                    }
                layout.codeLengths[key] = lengths;
                p = symbol;
            }
        } else if (marker == 0xDA) {  // the scan: its data runs to the end-of-image marker
            for (std::size_t i = end; i + 1 < bytes.size(); ++i) {
                if (bytes[i] != 0xFF) {
                    ++layout.scanBytes;
                } else if (bytes[i + 1] == 0x00) {
                    ++layout.scanBytes;
                    ++i;
                } else {
                    return bytes[i + 1] == 0xD9 && i + 2 == bytes.size() ? std::optional(layout) : std::nullopt;
                }
            }
            return std::nullopt;
        }
        at = end;
    }
    return std::nullopt;
}

// The scan's exact bit count when the counted symbols are coded with the file's tables; nullopt
// when a counted symbol has no code there.
std::optional<std::uint64_t> CodedBits(const JpegSymbolCounts& counts, const FileLayout& layout) {
    std::uint64_t bits = counts.extraBits;
    for (int cls = 0; cls < 2; ++cls)
        for (int table = 0; table < 4; ++table) {
            const std::uint32_t* symbols = cls == 0 ? counts.dc[table].data() : counts.ac[table].data();
            const int symbolCount = cls == 0 ? 17 : 256;
            const auto found = layout.codeLengths.find({cls, table});
            for (int s = 0; s < symbolCount; ++s) {
                if (symbols[s] == 0) continue;
                if (found == layout.codeLengths.end() || found->second[s] == 0) return std::nullopt;
                bits += static_cast<std::uint64_t>(symbols[s]) * static_cast<std::uint64_t>(found->second[s]);
            }
        }
    return bits;
}

// Runs `check(picture, quality, file, counts)` for every picture at every quality, with the file
// EncodeJpeg makes and the symbols the probe counts for it.
template <typename Check>
void ForEachEncoding(Check check) {
    for (const Picture& picture : Pictures())
        for (const int quality : kQualities) {
            SCOPED_TRACE(picture.name + ", quality " + std::to_string(quality));
            std::vector<std::uint8_t> file;
            if (!EncodeJpeg(picture.bitmap, quality, file)) {
                ADD_FAILURE() << "not encoded";
                continue;
            }
            const std::optional<JpegSymbolCounts> counts = CountJpegSymbols(picture.bitmap, quality);
            if (!counts) {
                ADD_FAILURE() << "not counted";
                continue;
            }
            check(picture, quality, file, *counts);
        }
}

TEST(JpegProbeTest, TheCountedSymbolsAreTheOnesTheFileCodes) {
    ForEachEncoding([](const Picture&, int, const std::vector<std::uint8_t>& file, const JpegSymbolCounts& counts) {
        const std::optional<FileLayout> layout = ReadLayout(file);
        ASSERT_TRUE(layout);
        const std::optional<std::uint64_t> bits = CodedBits(counts, *layout);
        ASSERT_TRUE(bits) << "a counted symbol has no code in the file";
        // The data is the coded bits, padded with at most 7 bits to a whole byte.
        EXPECT_LE(*bits, 8 * layout->scanBytes);
        EXPECT_GT(*bits + 8, 8 * layout->scanBytes);
        // No other coding of those symbols is shorter than the bound; a wide gap would mean the
        // bound is of no use to the search.
        const double least = LeastScanBits(counts);
        EXPECT_LE(least, static_cast<double>(*bits));
        if (*bits > 100000) {
            EXPECT_GT(least, 0.95 * static_cast<double>(*bits));
        }
    });
}

TEST(JpegProbeTest, AnAttemptIsRuledOutOnlyWhenItsFileIsLongerThanTheLimit) {
    ForEachEncoding(
        [](const Picture& picture, int quality, const std::vector<std::uint8_t>& file, const JpegSymbolCounts& counts) {
            const std::size_t size = file.size();
            for (const std::size_t limit : {size, size + 1, 2 * size, std::size_t{SIZE_MAX}}) {
                EXPECT_EQ(ProbeJpegLength(picture.bitmap, quality, limit), JpegProbe::Undecided) << "limit " << limit;
            }
            // Far below the file, with detail everywhere: ruled out (early, which is the point).
            const double leastBytes = LeastScanBits(counts) / 8;
            if (picture.even && leastBytes > 2000) {
                for (const double share : {0.0, 0.25, 0.5, 0.9}) {
                    const auto limit = static_cast<std::size_t>(share * leastBytes);
                    EXPECT_EQ(ProbeJpegLength(picture.bitmap, quality, limit), JpegProbe::LongerThanLimit)
                        << "limit " << limit << " of a file of " << size;
                }
            }
        });
}

TEST(JpegProbeTest, APictureTheEncoderRefusesIsNeitherCountedNorRuledOut) {
    Bitmap empty;
    EXPECT_FALSE(CountJpegSymbols(empty, 80));
    EXPECT_EQ(ProbeJpegLength(empty, 80, 0), JpegProbe::Undecided);
    Bitmap tooWide = MakePicture(70000, 1, [](int, int, int, int) { return 0u; });
    EXPECT_FALSE(CountJpegSymbols(tooWide, 80));
    EXPECT_EQ(ProbeJpegLength(tooWide, 80, 0), JpegProbe::Undecided);
}

}  // namespace
}  // namespace orb::imgctl
