#pragma once
// The watched game window: its title, and the window as one tick sees it.
#include <memory>
#include <string>

#include "platform/Desktop.h"

namespace orb {

// The title of the game's window: the tool looks for the window of exactly this title (and the
// game simulator takes it).
inline constexpr char kGameTitle[] = "MeteosOnline";

// Filled afresh by each tick; the device context is released when the record goes.
struct GameWindow {
    WindowId hWnd = 0;
    std::unique_ptr<IWindowDc> hDC;
    ClientRect clientRect;
};

}  // namespace orb
