// The portable scaling: exact area average and block repetition.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/Image.h"
#include "imaging/Resample.h"

namespace orb {
namespace {

// Builds a one-row image whose width is the list's length, setting the pixels left to right in
// list order.
Image Row(std::initializer_list<Bgra> pixels) {
    Image image(static_cast<int>(pixels.size()), 1);
    int x = 0;
    for (const Bgra& p : pixels) image.At(x++, 0) = p;
    return image;
}

// The same value goes into all three colour channels, so a test's expected results can be written
// as single numbers.
Bgra Gray(std::uint8_t v) { return MakeBgra(v, v, v); }

// The area average computed the slow, obvious way: for every output pixel, every source pixel
// with the area of its overlap, in units where a source pixel is dst long and an output pixel
// src long on each axis; then the weighted sum divided by the whole area, rounded half up.
Image ReferenceAverage(const Image& src, int dstWidth, int dstHeight) {
    // On the x axis source pixel x spans [x*dstWidth, (x+1)*dstWidth) and output pixel ox spans
    // [ox*sw, (ox+1)*sw); the weight is the overlap. For 3 to 2, output 0 spans [0,3), source 0
    // spans [0,2) and source 1 spans [2,4), which gives weights 2 and 1. The weights of one output
    // pixel sum to sw*sh.
    Image out(dstWidth, dstHeight);
    // The sizes are 64-bit so that products such as (y+1)*dstHeight, and the weights multiplied
    // together, cannot overflow int at the largest sizes tested.
    const std::int64_t sw = src.Width(), sh = src.Height();
    for (int oy = 0; oy < dstHeight; ++oy) {
        for (int ox = 0; ox < dstWidth; ++ox) {
            std::uint64_t sum[3] = {0, 0, 0};
            for (std::int64_t y = 0; y < sh; ++y) {
                const std::int64_t wy = std::max<std::int64_t>(
                    0, std::min((y + 1) * dstHeight, (oy + 1) * sh) - std::max(y * dstHeight, oy * sh));
                // A source row that does not overlap this output row adds nothing, so its whole
                // inner loop is skipped.
                if (wy == 0) continue;
                for (std::int64_t x = 0; x < sw; ++x) {
                    const std::int64_t wx = std::max<std::int64_t>(
                        0, std::min((x + 1) * dstWidth, (ox + 1) * sw) - std::max(x * dstWidth, ox * sw));
                    if (wx == 0) continue;
                    const Bgra p = src.At(static_cast<int>(x), static_cast<int>(y));
                    const std::uint64_t w = static_cast<std::uint64_t>(wx * wy);
                    // Alpha is not summed: the reference ignores the source's alpha, just as
                    // AreaAverage is expected to.
                    sum[0] += w * p.b;
                    sum[1] += w * p.g;
                    sum[2] += w * p.r;
                }
            }
            const std::uint64_t area = static_cast<std::uint64_t>(sw * sh);
            // (2s + area) / (2*area) is floor(s/area + 0.5), so halves round up. For 4 to 2, a
            // channel with 0 and 1 in the two covered pixels gives s = 2, area = 4, and (4+4)/8 =
            // 1.
            auto round = [&](std::uint64_t s) { return static_cast<std::uint8_t>((2 * s + area) / (2 * area)); };
            // Alpha is set to 0, which matches what WritesAlphaZero and ExtremeSumsStayExact
            // demand of AreaAverage.
            out.At(ox, oy) = Bgra{round(sum[0]), round(sum[1]), round(sum[2]), 0};
        }
    }
    return out;
}

// A fixed seed draws the same pixels on every run, so a failure can be reproduced. Alpha is random
// too, which checks that it never leaks into the colour.
Image RandomImage(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.At(x, y) = Bgra{static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
                                  static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random))};
    return image;
}

// ASSERT stops at the first differing pixel, so a wrong scaling reports one coordinate instead of
// thousands. Inside this void helper it returns only from the helper, not from the test.
void ExpectSameImage(const Image& actual, const Image& expected) {
    ASSERT_EQ(actual.Width(), expected.Width());
    ASSERT_EQ(actual.Height(), expected.Height());
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x)
            ASSERT_EQ(actual.At(x, y), expected.At(x, y)) << "at " << x << "," << y;
}

// Each output pixel covers exactly two whole source pixels with equal weight; the last channel
// holds 0 and 1, which average to 0.5 and become 1.
TEST(AreaAverageTest, FourToTwoAveragesPairs) {
    Image src = Row({MakeBgra(10, 0, 255), MakeBgra(20, 100, 255), MakeBgra(100, 7, 0), MakeBgra(200, 9, 1)});
    Image dst(2, 1);
    AreaAverage(src.View(), {0, 0, 4, 1}, dst.View(), {0, 0, 2, 1});
    EXPECT_EQ(dst.At(0, 0), MakeBgra(15, 50, 255));
    EXPECT_EQ(dst.At(1, 0), MakeBgra(150, 8, 1));  // 0.5 rounds up
}

TEST(AreaAverageTest, ThreeToTwoWeighsTwoThirdsAndOneThird) {
    // Output 0 covers all of source 0 and half of source 1: weights 2/3 and 1/3.
    Image src = Row({MakeBgra(30, 0, 0), MakeBgra(60, 3, 10), MakeBgra(90, 255, 11)});
    Image dst(2, 1);
    AreaAverage(src.View(), {0, 0, 3, 1}, dst.View(), {0, 0, 2, 1});
    EXPECT_EQ(dst.At(0, 0), MakeBgra(40, 1, 3));     // (2*30+60)/3, (2*0+3)/3, (2*0+10)/3 = 3.33
    EXPECT_EQ(dst.At(1, 0), MakeBgra(80, 171, 11));  // (60+2*90)/3, (3+2*255)/3, (10+2*11)/3 = 10.67
}

// The single source pixel overlaps every output pixel, so each takes its colour. The fill of 99
// shows that every pixel was written.
TEST(AreaAverageTest, OnePixelEnlargesToASolidBlock) {
    Image src = Row({MakeBgra(1, 2, 3)});
    Image dst(3, 2, Gray(99));
    AreaAverage(src.View(), {0, 0, 1, 1}, dst.View(), {0, 0, 3, 2});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.At(x, y), MakeBgra(1, 2, 3));
}

TEST(AreaAverageTest, EnlargingAveragesTheSourcePixelsAnOutputPixelStraddles) {
    // Two source pixels into three: the middle output pixel lies half on each.
    Image src = Row({Gray(0), Gray(90)});
    Image dst(3, 1);
    AreaAverage(src.View(), {0, 0, 2, 1}, dst.View(), {0, 0, 3, 1});
    EXPECT_EQ(dst.At(0, 0), Gray(0));
    // Source 0 spans [0,3) and source 1 spans [3,6) in units of thirds; output 1 spans [2,4),
    // overlapping each by 1, so the result is (0+90)/2 = 45.
    EXPECT_EQ(dst.At(1, 0), Gray(45));
    EXPECT_EQ(dst.At(2, 0), Gray(90));
}

// The vertical axis uses the same weights as the three-to-two row case: (2*30+60)/3 = 40 and
// (60+2*90)/3 = 80.
TEST(AreaAverageTest, WorksOnColumnsAsOnRows) {
    Image src(1, 3);
    src.At(0, 0) = Gray(30);
    src.At(0, 1) = Gray(60);
    src.At(0, 2) = Gray(90);
    Image dst(1, 2);
    AreaAverage(src.View(), {0, 0, 1, 3}, dst.View(), {0, 0, 1, 2});
    EXPECT_EQ(dst.At(0, 0), Gray(40));
    EXPECT_EQ(dst.At(0, 1), Gray(80));
}

// Both the source alpha of 255 and the destination's old alpha of 77 give way to 0, while the
// solid colour survives the 4 to 3 shrink unchanged.
TEST(AreaAverageTest, WritesAlphaZero) {
    Image src(4, 4, Bgra{1, 2, 3, 255});
    Image dst(3, 3, Bgra{0, 0, 0, 77});
    AreaAverage(src.View(), {0, 0, 4, 4}, dst.View(), {0, 0, 3, 3});
    EXPECT_EQ(dst.At(1, 1), (Bgra{1, 2, 3, 0}));
}

// The source rectangle is the 2 x 2 patch of 10s at (2,1). It is scaled into a 3 x 1 strip at
// (1,2), so the 200s around the patch must not bleed in and the other 77s must stay.
TEST(AreaAverageTest, WritesOnlyTheDestinationRectangleFromTheSourceRectangle) {
    Image src(6, 4, Gray(200));
    for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 4; ++x) src.At(x, y) = Gray(10);
    Image dst(5, 5, Gray(77));
    AreaAverage(src.View(), {2, 1, 2, 2}, dst.View(), {1, 2, 3, 1});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inside = y == 2 && x >= 1 && x <= 3;
            EXPECT_EQ(dst.At(x, y), inside ? Gray(10) : Gray(77)) << x << "," << y;
        }
}

TEST(AreaAverageTest, EmptyRectanglesChangeNothing) {
    Image src(4, 4, Gray(5));
    Image dst(4, 4, Gray(77));
    // The cases are zero width, zero height, a negative width, and a rectangle wholly outside the
    // 4 x 4 image. Each is tried as source and as destination of both scalers.
    const PixelRect empties[] = {{0, 0, 0, 4}, {0, 0, 4, 0}, {0, 0, -3, 2}, {10, 10, 4, 4}};
    for (const PixelRect& empty : empties) {
        AreaAverage(src.View(), empty, dst.View(), {0, 0, 4, 4});
        AreaAverage(src.View(), {0, 0, 4, 4}, dst.View(), empty);
        BlockRepeat(src.View(), empty, dst.View(), {0, 0, 4, 4});
        BlockRepeat(src.View(), {0, 0, 4, 4}, dst.View(), empty);
    }
    // A default-constructed image, whether used as source or as destination, must also make each
    // call write nothing.
    Image none;
    AreaAverage(none.View(), {0, 0, 4, 4}, dst.View(), {0, 0, 4, 4});
    AreaAverage(src.View(), {0, 0, 4, 4}, none.View(), {0, 0, 4, 4});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.At(x, y), Gray(77));
}

// The destination rectangle reaches (6,6) on a 3 x 3 image, so only its inside part is written.
// Pixel (0,0) lies outside the rectangle and keeps 77; the solid source makes the expected value
// independent of the scale.
TEST(AreaAverageTest, ClipsADestinationThatReachesOutside) {
    Image src(2, 2, Gray(9));
    Image dst(3, 3, Gray(77));
    AreaAverage(src.View(), {0, 0, 2, 2}, dst.View(), {1, 1, 5, 5});
    EXPECT_EQ(dst.At(0, 0), Gray(77));
    EXPECT_EQ(dst.At(2, 2), Gray(9));
    EXPECT_EQ(dst.At(1, 1), Gray(9));
}

// The rectangle {x, y, w, h} is cut to the image's width and height. A negative origin is trimmed,
// a rectangle starting at x = 5 on a width of 5 becomes empty, and an int-max size must not
// overflow when added to its origin.
TEST(ClipRectTest, KeepsThePartInside) {
    EXPECT_EQ(ClipRect({-2, -3, 10, 10}, 5, 4), (PixelRect{0, 0, 5, 4}));
    EXPECT_EQ(ClipRect({1, 2, 3, 1}, 5, 4), (PixelRect{1, 2, 3, 1}));
    EXPECT_EQ(ClipRect({4, 3, 9, 9}, 5, 4), (PixelRect{4, 3, 1, 1}));
    EXPECT_EQ(ClipRect({5, 0, 2, 2}, 5, 4), PixelRect{});
    EXPECT_EQ(ClipRect({0, 0, 2147483647, 2147483647}, 5, 4), (PixelRect{0, 0, 5, 4}));
}

struct ScaleCase {
    int srcWidth, srcHeight, dstWidth, dstHeight;
};

class AreaAverageAgainstReference : public testing::TestWithParam<ScaleCase> {};

TEST_P(AreaAverageAgainstReference, MatchesTheBruteForceAverageExactly) {
    const ScaleCase c = GetParam();
    // The seed comes from the sizes, so distinct cases draw distinct pictures. The destination is
    // filled with 1 so that any pixel left unwritten shows as a mismatch.
    Image src = RandomImage(c.srcWidth, c.srcHeight, static_cast<unsigned>(c.srcWidth * 131 + c.dstWidth));
    Image dst(c.dstWidth, c.dstHeight, Gray(1));
    AreaAverage(src.View(), {0, 0, c.srcWidth, c.srcHeight}, dst.View(), {0, 0, c.dstWidth, c.dstHeight});
    ExpectSameImage(dst, ReferenceAverage(src, c.dstWidth, c.dstHeight));
}

INSTANTIATE_TEST_SUITE_P(Sizes, AreaAverageAgainstReference,
                         testing::Values(ScaleCase{64, 48, 50, 37},   // the usual 640 x 480 -> 500 x 375 ratio
                                         ScaleCase{100, 90, 20, 18},  // a slot into the fine grid
                                         ScaleCase{78, 70, 20, 18},   // a slot of a 500 x 375 picture
                                         ScaleCase{39, 35, 10, 9},    // uneven cells of the coarse grid
                                         ScaleCase{7, 5, 7, 5},       // the same size: a copy
                                         ScaleCase{7, 5, 23, 11},     // enlarging by uneven factors
                                         ScaleCase{31, 3, 4, 29},     // shrinking one axis, enlarging the other
                                         ScaleCase{1, 1, 1, 1},
                                         ScaleCase{128, 96, 100, 75},  // a total that is a power of two
                                         ScaleCase{7, 4093, 3, 5},     // large row weights
                                         ScaleCase{128, 3, 1, 1},      // the widest pixel summed in 16 bits
                                         ScaleCase{129, 3, 1, 2},      // one wider
                                         // A coverage total just below 2^23, the largest the
                                         // reciprocal serves, and one beyond it.
                                         ScaleCase{2039, 4093, 5, 3}, ScaleCase{3001, 2999, 3, 2}));

// White stays white and black stays black where the sums are largest.
TEST(AreaAverageTest, ExtremeSumsStayExact) {
    // With a solid 255 or 0 source, any rounding slip in the largest sums would show as 254 or 1.
    // The 32767-row cases push the row weights to their largest.
    const ScaleCase cases[] = {{128, 32767, 1, 1}, {128, 32767, 3, 2}, {4099, 2053, 1, 1}, {640, 480, 501, 377}};
    for (const ScaleCase& c : cases) {
        for (std::uint8_t level : {std::uint8_t{255}, std::uint8_t{0}}) {
            Image src(c.srcWidth, c.srcHeight, Bgra{level, level, level, level});
            Image dst(c.dstWidth, c.dstHeight, Gray(77));
            AreaAverage(src.View(), {0, 0, c.srcWidth, c.srcHeight}, dst.View(), {0, 0, c.dstWidth, c.dstHeight});
            for (int y = 0; y < c.dstHeight; ++y)
                for (int x = 0; x < c.dstWidth; ++x)
                    ASSERT_EQ(dst.At(x, y), (Bgra{level, level, level, 0})) << c.srcWidth << "x" << c.srcHeight;
        }
    }
}

// Rows map the same way as columns: floor(y * 2 / 5) picks source rows 0 0 0 1 1.
TEST(BlockRepeatTest, RepeatsEachPixelIntoItsBlock) {
    // Destination column x takes source column floor(x * 2 / 5): 0, 0, 0, 1, 1.
    Image src(2, 2);
    src.At(0, 0) = Gray(1);
    src.At(1, 0) = Gray(2);
    src.At(0, 1) = Gray(3);
    src.At(1, 1) = Gray(4);
    Image dst(5, 5);
    BlockRepeat(src.View(), {0, 0, 2, 2}, dst.View(), {0, 0, 5, 5});
    const std::uint8_t expected[5][5] = {
        {1, 1, 1, 2, 2}, {1, 1, 1, 2, 2}, {1, 1, 1, 2, 2}, {3, 3, 3, 4, 4}, {3, 3, 3, 4, 4},
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.At(x, y), Gray(expected[y][x])) << x << "," << y;
}

TEST(BlockRepeatTest, UnevenBlocksAndOffsetRectangles) {
    // Three source pixels over seven: floor(x * 3 / 7) = 0 0 0 1 1 2 2.
    Image src = Row({Gray(9), Gray(10), Gray(11), Gray(12)});
    Image dst(9, 2, Gray(77));
    // The source rectangle starts at column 1, so it holds 10, 11 and 12. It is written into row 1
    // from column 1, so row 0 and columns 0 and 8 keep 77.
    BlockRepeat(src.View(), {1, 0, 3, 1}, dst.View(), {1, 1, 7, 1});
    const std::uint8_t expected[9] = {77, 10, 10, 10, 11, 11, 12, 12, 77};
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(dst.At(x, 0), Gray(77));
        EXPECT_EQ(dst.At(x, 1), Gray(expected[x])) << x;
    }
}

TEST(BlockRepeatTest, ShrinkingPicksPixelsAndAlphaIsZero) {
    // Four to two: columns 0 and 2.
    Image src = Row({Bgra{1, 1, 1, 9}, Bgra{2, 2, 2, 9}, Bgra{3, 3, 3, 9}, Bgra{4, 4, 4, 9}});
    Image dst(2, 1);
    // Column x takes floor(x * 4 / 2) = 0 and 2; the source alpha of 9 is not carried over.
    BlockRepeat(src.View(), {0, 0, 4, 1}, dst.View(), {0, 0, 2, 1});
    EXPECT_EQ(dst.At(0, 0), (Bgra{1, 1, 1, 0}));
    EXPECT_EQ(dst.At(1, 0), (Bgra{3, 3, 3, 0}));
}

}  // namespace
}  // namespace orb
