#pragma once
// An off-screen drawing surface (picBuf, picMosaic) whose pixels the portable code reads and
// writes; on Windows a memory DC with a DIB section.
#include <cstdint>

#include "platform/Image.h"

namespace orb {

class ISurface {
public:
    virtual ~ISurface() = default;
    // Resizes to width x height (black). False when the surface cannot be made that size.
    virtual bool Resize(int width, int height) = 0;
    virtual ImageView Pixels() = 0;
    // The surface's device context as a number (an HDC on Windows); 0 where there is none.
    virtual std::uintptr_t DeviceContext() { return 0; }
};

}  // namespace orb
