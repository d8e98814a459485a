#pragma once
// Frame composition: the game's client area scaled into picBuf, chosen player slots pixelated.
#include <array>

#include "capture/CaptureTick.h"
#include "imaging/Image.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"

namespace orb {

// The top-left corners of the player slots 1P to 6P in the game's 640 x 480 layout; every slot
// is 100 x 90 there. 1P starts at (52, 76), not in the column of 3P and 5P.
struct SlotCorner {
    int x = 0;
    int y = 0;
};
inline constexpr std::array<SlotCorner, kSlotCount> kSlotCorners{{
    {52, 76}, {496, 80}, {48, 179}, {496, 179}, {48, 278}, {496, 278},
}};
inline constexpr int kSlotWidth = 100;
inline constexpr int kSlotHeight = 90;

// The mosaic grid: 20 x 18 cells, or 10 x 9 (coarser blocks) for the thorough mosaic.
struct MosaicGrid {
    int width = 0;
    int height = 0;
    bool operator==(const MosaicGrid&) const = default;
};
inline constexpr MosaicGrid kFineGrid{20, 18};
inline constexpr MosaicGrid kCoarseGrid{10, 9};
MosaicGrid MosaicGridFor(const CaptureSettings& settings);

// The slot area in a bufWidth x bufHeight picture whose corner lies at the given fractions of it.
PixelRect SlotArea(int bufWidth, int bufHeight, double xFraction, double yFraction);

class FrameComposer {
public:
    FrameComposer(ISurface& picBuf, ISurface& picMosaic) : m_picBuf(picBuf), m_picMosaic(picMosaic) {}

    // Fills picBuf with the output picture.
    void ComposeFrame(GameWindow& game, OutputSize size, const CaptureSettings& settings);
    // Pixelates one slot area of picBuf through picMosaic with a grid of gridWidth x gridHeight.
    void ApplyMosaic(double xFraction, double yFraction, int gridWidth, int gridHeight);

    // True when the last ComposeFrame left a complete picture in picBuf. An empty output size,
    // an empty client area, a failed copy or a picBuf that cannot take the size leave it false,
    // so the write that follows fails instead of saving an old or empty picture.
    bool FrameReady() const { return m_frameReady; }

private:
    bool Compose(GameWindow& game, OutputSize size, const CaptureSettings& settings);

    ISurface& m_picBuf;
    ISurface& m_picMosaic;
    Image m_source;  // the client area, copied once per shot
    bool m_frameReady = false;
};

}  // namespace orb
