#pragma once
// What the capture logic needs from the system: windows, pixels, keys, the clock and off-screen
// surfaces. The Win32 implementations live in platform/win32; the core tests use fakes.
#include <cstdint>
#include <memory>
#include <string>

#include "imaging/Image.h"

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

// The colour GetPixel gives for a pixel that cannot be read.
inline constexpr std::uint32_t kInvalidColor = 0xFFFFFFFFu;

// A device context of a window's client area, taken for one tick and released when destroyed.
class IWindowDc {
public:
    virtual ~IWindowDc() = default;
    // The colour at (x, y) as 0x00BBGGRR, or kInvalidColor.
    virtual std::uint32_t GetPixel(int x, int y) = 0;
    // Copies the client rectangle (0, 0, width, height) into `target`, resized to that size.
    // False when nothing could be copied.
    virtual bool CopyClient(int width, int height, Image& target) = 0;
};

class IDesktop {
public:
    virtual ~IDesktop() = default;
    // The window in front, or 0 when there is none or it is minimized.
    virtual WindowId ForegroundWindow() = 0;
    // The top-level window with exactly this title (ANSI), or 0.
    virtual WindowId FindWindowByTitle(const char* title) = 0;
    // The client rectangle of the window; all zero when it cannot be read.
    virtual ClientRect GetClientRect(WindowId window) = 0;
    // The window's client device context, or nullptr when none is available.
    virtual std::unique_ptr<IWindowDc> GetDC(WindowId window) = 0;
};

class IKeyboard {
public:
    virtual ~IKeyboard() = default;
    // The asynchronous key state: 0 when the key is up and was not pressed since the last query.
    virtual std::uint16_t GetAsyncKeyState(int virtualKey) = 0;
};

// The local date and time, as the system gives it.
struct LocalTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since the system started, wrapping at 2^32.
    virtual std::uint32_t TimeGetTime() = 0;
    virtual LocalTime Now() = 0;
};

// An off-screen drawing surface (picBuf, picMosaic) whose pixels the portable code reads and writes.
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
