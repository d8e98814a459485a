#pragma once
// The Win32 desktop, keyboard and clock behind the capture tick.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "platform/Desktop.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "platform/win32/WinDynCalls.h"

namespace orb::win32 {

inline HWND ToHwnd(WindowId window) { return reinterpret_cast<HWND>(window); }
inline WindowId ToWindowId(HWND window) { return reinterpret_cast<WindowId>(window); }

// The window queries the desktop makes for a window's geometry. Defaults: the system's own. (Tests
// pass a double that answers as Windows does for a window the system stretches.)
struct WindowGeometryCalls {
    decltype(&::GetClientRect) getClientRect = &::GetClientRect;
    decltype(&::ClientToScreen) clientToScreen = &::ClientToScreen;
    decltype(&::PhysicalToLogicalPoint) physicalToLogicalPoint = &::PhysicalToLogicalPoint;
};

class Win32Desktop : public IDesktop {
public:
    explicit Win32Desktop(const DynCalls& calls = DynCalls::System(), const WindowGeometryCalls& geometry = {}) noexcept
        : m_calls(calls), m_geometry(geometry) {}

    bool IsInFront(WindowId window) override;
    // FindWindowA with no class: the title is in the system's ANSI code page.
    WindowId FindWindowByTitle(const char* title) override;
    // The client size in the window's own coordinates, those its device context is drawn in: read
    // with the thread in the window's DPI awareness (ThreadDpiAwarenessGuard), or, where Windows
    // has no such switch (before Windows 10 1607), converted from the physical pixels a DPI-aware
    // caller is told into the window's logical ones (LogicalClientSize).
    ClientRect GetClientRect(WindowId window) override;
    // The client DC of the window (never the screen's: window 0 gives nullptr). While it lives,
    // the thread stays in the window's own DPI awareness; it is put back when the DC is released.
    // Its CopyRect copies with one BitBlt into the caller's surface (a DibSurface, or any surface
    // with a device context).
    std::unique_ptr<IWindowDc> GetDC(WindowId window) override;

private:
    const DynCalls& m_calls;
    WindowGeometryCalls m_geometry;
};

// The size of `window`'s client area in the window's own (logical) coordinates, from `physical`,
// the client rectangle as a DPI-aware caller is told it, for a system without the per-thread DPI
// switch. On a scaled display Windows stretches a DPI-unaware window; a DPI-aware caller is told
// its geometry in physical pixels, while its device context holds the unstretched picture. The
// client area's corners in physical screen coordinates are converted with the window's own
// transform, as Microsoft's page for PhysicalToLogicalPointForPerMonitorDPI does for a window
// rectangle: through that function on Windows 8.1 and later (where PhysicalToLogicalPoint no
// longer converts), through PhysicalToLogicalPoint on Windows 7 and 8 (which converts for a
// DPI-aware caller). A window that is not stretched comes back as it was; so does one whose
// corners cannot be converted.
RECT LogicalClientSize(HWND window, const RECT& physical, const DynCalls& calls, const WindowGeometryCalls& geometry);

class Win32Keyboard : public IKeyboard {
public:
    std::uint16_t GetAsyncKeyState(int virtualKey) override;
};

// The milliseconds come from winmm's timeGetTime (loaded from System32 at run time). Where winmm.dll
// cannot be loaded, GetTickCount64 cut to 32 bits, which wraps alike: the same counter since the
// system started, only in the coarser steps of the system's timer (10 to 16 ms), which the
// second-long ticks and the idle remarks' waits do not notice.
class Win32Clock : public IClock {
public:
    explicit Win32Clock(const DynCalls& calls = DynCalls::System()) noexcept : m_timeGetTime(calls.timeGetTime) {}
    std::uint32_t TimeGetTime() override;
    LocalTime Now() override;

private:
    DynCalls::timeGetTimeFn m_timeGetTime;
};

}  // namespace orb::win32
