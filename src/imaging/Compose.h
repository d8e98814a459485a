#pragma once
// Frame composition: the game's client area scaled into picBuf, chosen player slots pixelated.
#include "game/GameWindow.h"
#include "imaging/ShotPlan.h"
#include "platform/Image.h"
#include "platform/Surface.h"

namespace orb {

// The mosaic grid: the fine grid, or the coarse one (larger blocks) for the thorough mosaic. The
// fine one is also the size of picMosaic, the small picture the cells are averaged into.
struct MosaicGrid {
    int width = 0;
    int height = 0;
    bool operator==(const MosaicGrid&) const = default;
};
inline constexpr MosaicGrid kFineGrid{20, 18};
inline constexpr MosaicGrid kCoarseGrid{10, 9};
constexpr MosaicGrid MosaicGridFor(bool thorough) { return thorough ? kCoarseGrid : kFineGrid; }

// True when every pixel of `image` is black (blue, green and red 0; the fourth byte is not
// looked at). A game drawn where the drawing interface cannot read it copies as pure black; a
// dark but drawn picture has some pixel above 0. An empty image is not black.
bool IsPureBlack(const ImageView& image);

// What composing a shot gave: picBuf with the output picture, or why there is none.
struct ComposedFrame {
    ISurface* picture = nullptr;  // nullptr when no complete picture was made
    bool gameUnseen = false;      // the game's client area is empty (minimized) or reads as pure black
};

// The slot area in a bufWidth x bufHeight picture whose corner lies at the given fractions of it.
PixelRect SlotArea(int bufWidth, int bufHeight, double xFraction, double yFraction);

class FrameComposer {
public:
    explicit FrameComposer(ISurface& picBuf) : m_picBuf(picBuf) {}

    // Fills picBuf with the output picture, made from `whole`, this tick's copy of the game's whole
    // client area, and returns it. No picture when the game cannot be seen (gameUnseen: an empty
    // client area, a copy that is pure black), or when no complete picture could be made (an
    // empty output size, no copy of the whole client area, a picBuf that cannot take the size): a
    // write must then fail rather than save an old, empty or black picture.
    ComposedFrame ComposeFrame(const GameCopy& whole, const ShotPlan& plan);
    // Pixelates one slot area of picBuf through picMosaic with a grid of gridWidth x gridHeight.
    void ApplyMosaic(double xFraction, double yFraction, int gridWidth, int gridHeight);

private:
    ISurface& m_picBuf;
    Image m_picMosaic{kFineGrid.width, kFineGrid.height};  // one cell a pixel
};

}  // namespace orb
