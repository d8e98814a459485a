#include "imaging/Compose.h"

#include <algorithm>

#include "game/PlayerSlots.h"
#include "game/ReferenceFrame.h"
#include "game/WholeNumber.h"
#include "imaging/Resample.h"

namespace orb {

PixelRect SlotArea(int bufWidth, int bufHeight, double xFraction, double yFraction) {
    // Multiplication first, then division, in double precision.
    const double width = static_cast<double>(bufWidth);
    const double height = static_cast<double>(bufHeight);
    return PixelRect{WholeNumber(width * xFraction), WholeNumber(height * yFraction),
                     WholeNumber(width * kSlotWidth / ReferenceFrame::kWidth),
                     WholeNumber(height * kSlotHeight / ReferenceFrame::kHeight)};
}

bool IsPureBlack(const ImageView& image) {
    if (image.Empty()) return false;
    for (int y = 0; y < image.height; ++y) {
        const Bgra* row = image.Row(y);
        for (int x = 0; x < image.width; ++x)
            if ((row[x].b | row[x].g | row[x].r) != 0) return false;
    }
    return true;
}

ComposedFrame FrameComposer::ComposeFrame(const GameCopy& whole, const ShotPlan& plan) {
    constexpr ComposedFrame kNone{};
    constexpr ComposedFrame kGameUnseen{.gameUnseen = true};
    // A minimized game has no client area: there is nothing of it to see.
    if (whole.client.Width() <= 0 || whole.client.Height() <= 0) return kGameUnseen;

    const int width = WholeNumber(plan.size.W);
    const int height = WholeNumber(plan.size.H);
    if (width <= 0 || height <= 0) return kNone;
    // A new bitmap only when the size changes: the average below writes every pixel anyway,
    // and making a bitmap of a whole screen costs more than composing it.
    const ImageView current = m_picBuf.Pixels();
    if (current.Empty() || current.width != width || current.height != height) {
        if (!m_picBuf.Resize(width, height)) return kNone;
    }

    if (!whole.IsWhole()) return kNone;
    const ImageView& source = whole.pixels;
    // A game drawn past the drawing interface (an exclusive full-screen or flip-model game; parts
    // beyond the screen under Wine) copies as pure black: a picture of that is no shot. The test
    // stops at the first drawn pixel, so a real picture costs next to nothing.
    if (IsPureBlack(source)) return kGameUnseen;

    const ImageView buffer = m_picBuf.Pixels();
    if (buffer.Empty() || buffer.width != width || buffer.height != height) return kNone;
    AreaAverage(source, PixelRect{0, 0, source.width, source.height}, buffer,
                PixelRect{0, 0, buffer.width, buffer.height});

    const MosaicGrid grid = MosaicGridFor(plan.thorough);
    for (std::size_t slot = 0; slot < kSlotCorners.size(); ++slot) {
        if (!plan.mosaic[slot]) continue;
        ApplyMosaic(ReferenceFrame::XFraction(kSlotCorners[slot].x), ReferenceFrame::YFraction(kSlotCorners[slot].y),
                    grid.width, grid.height);
    }
    return ComposedFrame{&m_picBuf, false};
}

void FrameComposer::ApplyMosaic(double xFraction, double yFraction, int gridWidth, int gridHeight) {
    if (gridWidth <= 0 || gridHeight <= 0) return;
    const ImageView buffer = m_picBuf.Pixels();
    if (buffer.Empty()) return;
    const PixelRect area =
        ClipRect(SlotArea(buffer.width, buffer.height, xFraction, yFraction), buffer.width, buffer.height);
    if (area.width <= 0 || area.height <= 0) return;

    // picMosaic holds the finer grid; a grid asked for beyond it makes it larger.
    if (m_picMosaic.Width() < gridWidth || m_picMosaic.Height() < gridHeight)
        m_picMosaic.Resize(std::max(m_picMosaic.Width(), gridWidth), std::max(m_picMosaic.Height(), gridHeight));
    const ImageView mosaic = m_picMosaic.View();
    const PixelRect cells{0, 0, gridWidth, gridHeight};

    // Each cell becomes the average of its part of the area, then is repeated into a solid block.
    AreaAverage(buffer, area, mosaic, cells);
    BlockRepeat(mosaic, cells, buffer, area);
}

}  // namespace orb
