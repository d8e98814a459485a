#pragma once
// Frame composition: the game's client area scaled into picBuf, chosen player slots pixelated.
#include "capture/CaptureTick.h"
#include "imaging/Image.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"

namespace orb {

class FrameComposer {
public:
    FrameComposer(ISurface& picBuf, ISurface& picMosaic) : m_picBuf(picBuf), m_picMosaic(picMosaic) {}

    // Fills picBuf with the output picture.
    void ComposeFrame(GameWindow& game, OutputSize size, const CaptureSettings& settings);
    // Pixelates one slot area of picBuf through picMosaic with a grid of gridWidth x gridHeight.
    void ApplyMosaic(double xFraction, double yFraction, int gridWidth, int gridHeight);

private:
    ISurface& m_picBuf;
    ISurface& m_picMosaic;
    Image m_source;  // the client area, copied once per shot
};

}  // namespace orb
