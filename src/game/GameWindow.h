#pragma once
// The watched game window: its title, and the window as one tick sees it.
#include <memory>

#include "platform/Desktop.h"
#include "platform/Image.h"

namespace orb {

// The title of the game's window: the tool looks for the window of exactly this title (and the
// game simulator takes it).
inline constexpr char kGameTitle[] = "MeteosOnline";

// Filled afresh by each tick; the device context is released when the record goes.
struct GameWindow {
    WindowId hWnd = 0;
    std::unique_ptr<IWindowDc> hDC;
    ClientRect clientRect;

    // The client area as this tick sees it: copied through hDC the first time it is asked for,
    // then the same pixels for the rest of the tick, so that the sample points and the shot look
    // at one frame. Reading back a window's pixels may wait for the graphics card to finish
    // drawing, on every read: one copy a tick is the least a look can cost. Empty, for the rest of
    // the tick, when there is nothing to copy (no device context, an empty client area) or the
    // copy failed. Valid while hDC is.
    const ImageView& Frame() {
        if (!m_frameTaken) {
            m_frameTaken = true;
            const int width = clientRect.Width();
            const int height = clientRect.Height();
            if (hDC && width > 0 && height > 0) {
                const ImageView copy = hDC->CopyClient(width, height);
                if (!copy.Empty() && copy.width == width && copy.height == height) m_frame = copy;
            }
        }
        return m_frame;
    }

private:
    bool m_frameTaken = false;
    ImageView m_frame;
};

}  // namespace orb
