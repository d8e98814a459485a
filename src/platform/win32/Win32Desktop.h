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

class Win32Desktop : public IDesktop {
public:
    bool IsInFront(WindowId window) override;
    // FindWindowA with no class: the title is in the system's ANSI code page.
    WindowId FindWindowByTitle(const char* title) override;
    // Read with the thread in the window's own DPI awareness (ThreadDpiAwarenessGuard).
    ClientRect GetClientRect(WindowId window) override;
    // The client DC of the window (never the screen's: window 0 gives nullptr). While it lives,
    // the thread stays in the window's own DPI awareness; it is put back when the DC is released.
    // Its CopyRect copies with one BitBlt into the caller's surface (a DibSurface, or any surface
    // with a device context).
    std::unique_ptr<IWindowDc> GetDC(WindowId window) override;
};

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
