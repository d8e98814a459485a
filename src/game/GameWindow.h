#pragma once
// The watched game window: its title, the window as one tick sees it, and what a copy of it gives.
#include <memory>

#include "platform/Desktop.h"
#include "platform/Image.h"

namespace orb {

// The title of the game's window: the tool looks for the window of exactly this title (and the
// game simulator takes it).
inline constexpr char kGameTitle[] = "MeteosOnline";

// Filled afresh by each tick. The names are the ones players know.
struct GameWindow {
    WindowId hWnd = 0;
    // The owner of the game window's device context: released when the record goes.
    std::unique_ptr<IWindowDc> hDC;
    ClientRect clientRect;
};

// What one copy of the game window gave: the pixels of the rectangle `area` of its client area
// (in client pixels), taken while the client area measured `client`. `pixels` is area.width x
// area.height, or empty when nothing was copied; it lies in a buffer that the next copy into it
// overwrites.
struct GameCopy {
    ClientRect client;
    PixelRect area;
    ImageView pixels;

    // True when the copy holds the whole client area.
    bool IsWhole() const { return !pixels.Empty() && area == PixelRect{0, 0, client.Width(), client.Height()}; }
};

}  // namespace orb
