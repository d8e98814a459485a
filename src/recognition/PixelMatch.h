#pragma once
// Inside the trigger search: the colour of a pixel as the system's pixel query gives it, and the
// tests of sample points against a copy of the game. Only Triggers.cpp and the tests use these;
// the stages ask Triggers.h.
#include <cstdint>

#include "game/EndScreens.h"
#include "game/GameWindow.h"
#include "platform/Image.h"

namespace orb {

// The colour of a pixel that cannot be read (as the system's pixel query gives it).
inline constexpr std::uint32_t kInvalidColor = 0xFFFFFFFFu;

// The colour at (x, y) of a picture, as the system's pixel query would give it: 0x00BBGGRR, or
// kInvalidColor outside the picture (or for an empty one).
std::uint32_t ColorAt(const ImageView& picture, int x, int y);
// The colour at the client pixel (x, y) of a copy of the game: kInvalidColor outside the client
// area, and outside the copied rectangle (which the trigger search never asks about).
std::uint32_t ColorAt(const GameCopy& copy, int x, int y);

// A colour as 0x00BBGGRR, split into its channels.
struct RgbColor {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const RgbColor&) const = default;
};
RgbColor SplitColor(std::uint32_t color);

// True when the colour at the sample point's client pixel in `copy` is within kColorTolerance per
// channel of the point's colour.
bool MatchPixel(const GameCopy& copy, const SamplePoint& point);

// True when every point of the signature matches, in table order; the first mismatch ends it.
bool MatchesSignature(const GameCopy& copy, const Signature& signature);

}  // namespace orb
