#pragma once
// The watched game window as one tick sees it, and the size of the picture a shot makes of it.
#include <memory>
#include <string>

#include "platform/Desktop.h"

namespace orb {

// Filled afresh by each tick; the device context is released when the record goes.
struct GameWindow {
    WindowId hWnd = 0;
    std::unique_ptr<IWindowDc> hDC;
    ClientRect clientRect;
    std::string fileName;  // the output file name without extension, once a shot is decided
};

// The output size in pixels, as 32-bit floats (computed in double precision, then stored).
struct OutputSize {
    float W = 0;
    float H = 0;
    bool operator==(const OutputSize&) const = default;
};

}  // namespace orb
