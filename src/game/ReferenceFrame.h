#pragma once
// The game's client area is laid out for 640 x 480 pixels. Positions given in this frame are
// applied as fractions (x / 640, y / 480) of the actual client size, so a scaled window still works.

namespace orb {

struct ReferenceFrame {
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    static constexpr double XFraction(int x) { return static_cast<double>(x) / kWidth; }
    static constexpr double YFraction(int y) { return static_cast<double>(y) / kHeight; }
};

}  // namespace orb
