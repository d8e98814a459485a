#pragma once
// The six player slots 1P to 6P of the game's 640 x 480 layout: the areas the mosaic covers.
#include <array>

namespace orb {

inline constexpr int kSlotCount = 6;

// The top-left corner of a slot in the reference frame; every slot is 100 x 90 there.
struct SlotCorner {
    int x = 0;
    int y = 0;
};

// 1P starts at (52, 76), not in the column of 3P and 5P, and 2P's row starts at y 80.
inline constexpr std::array<SlotCorner, kSlotCount> kSlotCorners{{
    {52, 76},
    {496, 80},
    {48, 179},
    {496, 179},
    {48, 278},
    {496, 278},
}};
inline constexpr int kSlotWidth = 100;
inline constexpr int kSlotHeight = 90;

}  // namespace orb
