#pragma once
// The game's reference layout and the sample points of its three end screens.
#include <array>

namespace orb {

// The game's client area is laid out for 640 x 480 pixels. Positions given in this frame are
// applied as fractions (x / 640, y / 480) of the actual client size, so a scaled window still works.
struct ReferenceFrame {
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    static constexpr double XFraction(int x) { return static_cast<double>(x) / kWidth; }
    static constexpr double YFraction(int y) { return static_cast<double>(y) / kHeight; }
};

// One sample point: its position in the reference frame and the colour expected there.
struct SamplePoint {
    int x = 0;
    int y = 0;
    int r = 0;
    int g = 0;
    int b = 0;
};

inline constexpr int kSignaturePoints = 6;
using Signature = std::array<SamplePoint, kSignaturePoints>;

// The points are tested in this order; the first mismatch ends a test.
inline constexpr Signature kTimeUpSignature{{
    {203, 169, 124, 211, 0},
    {313, 172, 146, 207, 4},
    {228, 210, 13, 111, 40},
    {369, 217, 12, 147, 45},
    {285, 252, 12, 111, 40},
    {346, 242, 146, 174, 4},
}};

inline constexpr Signature kGameSetSignature{{
    {266, 164, 169, 0, 118},
    {326, 175, 169, 101, 203},
    {220, 217, 169, 0, 118},
    {373, 217, 152, 84, 237},
    {320, 242, 118, 33, 135},
    {390, 243, 168, 168, 168},
}};

inline constexpr Signature kSurvivalSignature{{
    {238, 154, 168, 169, 169},
    {403, 147, 254, 190, 0},
    {390, 258, 254, 190, 1},
    {289, 208, 167, 253, 245},
    {413, 201, 253, 126, 0},
    {368, 232, 242, 253, 252},
}};

// The allowed difference per colour channel, inclusive.
inline constexpr int kColorTolerance = 10;

}  // namespace orb
