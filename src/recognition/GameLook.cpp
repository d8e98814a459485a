#include "recognition/GameLook.h"

#include <algorithm>

#include "game/ReferenceFrame.h"
#include "game/WholeNumber.h"
#include "settings/SettingsFields.h"

namespace orb {

ClientPixel SamplePixel(const SamplePoint& point, const ClientRect& client) {
    return ClientPixel{WholeNumber(static_cast<double>(client.Width()) * ReferenceFrame::XFraction(point.x)),
                       WholeNumber(static_cast<double>(client.Height()) * ReferenceFrame::YFraction(point.y))};
}

PixelRect SampleBox(const CaptureSettings& settings, const ClientRect& client) {
    int left = client.Width(), top = client.Height(), right = 0, bottom = 0;  // right, bottom exclusive
    for (const EndScreen& screen : kEndScreens) {
        if (!IsChecked(EndScreenSwitch(settings, screen))) continue;
        for (const SamplePoint& point : screen.points) {
            const ClientPixel pixel = SamplePixel(point, client);
            if (pixel.x < 0 || pixel.y < 0 || pixel.x >= client.Width() || pixel.y >= client.Height()) continue;
            left = std::min(left, pixel.x);
            top = std::min(top, pixel.y);
            right = std::max(right, pixel.x + 1);
            bottom = std::max(bottom, pixel.y + 1);
        }
    }
    if (right <= left || bottom <= top) return {};
    return PixelRect{left, top, right - left, bottom - top};
}

GameLook::GameLook(const GameWindow& game, const CaptureSettings& settings, GameCopyBuffers buffers)
    : m_game(game), m_boxArea(SampleBox(settings, game.clientRect)), m_buffers(buffers) {
    m_box.client = m_whole.client = game.clientRect;
}

const GameCopy& GameLook::Box() {
    // The whole client area holds the box: once it is copied, it is the look at every point.
    if (m_wholeTaken && !m_whole.pixels.Empty()) return m_whole;
    if (!m_boxTaken) {
        m_boxTaken = true;
        m_box = Copy(m_boxArea, m_buffers.box);
    }
    return m_box;
}

const GameCopy& GameLook::Whole() {
    if (!m_wholeTaken) return WholeAnew();
    return m_whole;
}

const GameCopy& GameLook::WholeAnew() {
    m_wholeTaken = true;
    m_whole = Copy(PixelRect{0, 0, m_game.clientRect.Width(), m_game.clientRect.Height()}, m_buffers.whole);
    return m_whole;
}

GameCopy GameLook::Copy(const PixelRect& area, ISurface& into) const {
    GameCopy copy{m_game.clientRect, area, {}};
    if (!m_game.hDC || area.width <= 0 || area.height <= 0) return copy;
    // The buffer is made anew when either side differs from the area's.
    const ImageView current = into.Pixels();
    if (current.width != area.width || current.height != area.height) {
        if (!into.Resize(area.width, area.height)) return copy;
    }
    if (!m_game.hDC->CopyRect(area, into)) return copy;
    const ImageView pixels = into.Pixels();
    if (pixels.width == area.width && pixels.height == area.height) copy.pixels = pixels;
    return copy;
}

}  // namespace orb
