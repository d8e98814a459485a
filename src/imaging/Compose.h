#pragma once
// Frame composition: the game's client area scaled into picBuf, chosen player slots pixelated.
#include "game/GameWindow.h"
#include "imaging/ShotPlan.h"
#include "platform/Image.h"
#include "platform/Surface.h"

namespace orb {

// The mosaic grid: 20 x 18 cells, or 10 x 9 (coarser blocks) for the thorough mosaic. The finer
// one is also the size of picMosaic, the small picture the cells are averaged into.
struct MosaicGrid {
    int width = 0;
    int height = 0;
    bool operator==(const MosaicGrid&) const = default;
};
inline constexpr MosaicGrid kFineGrid{20, 18};
inline constexpr MosaicGrid kCoarseGrid{10, 9};
constexpr MosaicGrid MosaicGridFor(bool thorough) { return thorough ? kCoarseGrid : kFineGrid; }

// The slot area in a bufWidth x bufHeight picture whose corner lies at the given fractions of it.
PixelRect SlotArea(int bufWidth, int bufHeight, double xFraction, double yFraction);

class FrameComposer {
public:
    explicit FrameComposer(ISurface& picBuf) : m_picBuf(picBuf) {}

    // Fills picBuf with the output picture and returns it. nullptr when no complete picture
    // could be made (an empty output size or client area, a failed copy, a picBuf that cannot
    // take the size): a write must then fail rather than save an old or empty picture.
    ISurface* ComposeFrame(GameWindow& game, const ShotPlan& plan);
    // Pixelates one slot area of picBuf through picMosaic with a grid of gridWidth x gridHeight.
    void ApplyMosaic(double xFraction, double yFraction, int gridWidth, int gridHeight);

private:
    ISurface& m_picBuf;
    Image m_picMosaic{kFineGrid.width, kFineGrid.height};  // one cell a pixel
    Image m_source;  // the client area, copied once per shot
};

}  // namespace orb
