#pragma once
// The desktop the capture tick looks at: the foreground window, the game window found by its
// title, its client rectangle and its device context, through which parts of the client area are
// copied.
// The Win32 implementation lives in platform/win32; the core tests use fakes.
#include <cstdint>
#include <memory>

#include "platform/Image.h"
#include "platform/Surface.h"

namespace orb {

// A window handle as a number; 0 is no window.
using WindowId = std::uintptr_t;

// A client rectangle: left = top = 0, right and bottom are the client width and height.
struct ClientRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right; }
    int Height() const { return bottom; }
    bool operator==(const ClientRect&) const = default;
};

// A device context of a window's client area, taken for one tick and released when destroyed.
class IWindowDc {
public:
    virtual ~IWindowDc() = default;
    // Copies the rectangle `area` of the client area (client pixels) into the top left of `into`,
    // in one copy: one look at the window. `into` is the caller's, kept between looks, and must
    // already measure area.width x area.height. The fourth byte of each pixel is not defined.
    // False when nothing could be copied: an empty area, a surface of another size or one the
    // system cannot draw into, a failed copy.
    virtual bool CopyRect(const PixelRect& area, ISurface& into) = 0;
};

class IDesktop {
public:
    virtual ~IDesktop() = default;
    // True when `window` itself is the window in front and not minimized. A dialog it opened is
    // another window.
    virtual bool IsInFront(WindowId window) = 0;
    // The top-level window with exactly this title (ANSI), or 0.
    virtual WindowId FindWindowByTitle(const char* title) = 0;
    // The client rectangle of the window; all zero when it cannot be read.
    virtual ClientRect GetClientRect(WindowId window) = 0;
    // The window's client device context, or nullptr when none is available.
    virtual std::unique_ptr<IWindowDc> GetDC(WindowId window) = 0;
};

}  // namespace orb
