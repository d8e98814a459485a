#include "platform/win32/Win32Desktop.h"

#include "platform/win32/DpiAwareness.h"
#include "shared/win32/Handles.h"

namespace orb::win32 {
namespace {

// Holds the thread in the window's DPI awareness for its lifetime: the copies happen in the
// coordinates the client size was read in. The DC is released before the thread's previous
// awareness is put back.
class Win32WindowDc : public IWindowDc {
public:
    Win32WindowDc(ThreadDpiAwarenessGuard windowDpi, WindowDcGuard dc)
        : m_windowDpi(std::move(windowDpi)), m_dc(std::move(dc)) {}

    bool CopyRect(const PixelRect& area, ISurface& into) override {
        if (area.width <= 0 || area.height <= 0) return false;
        const HDC target = reinterpret_cast<HDC>(into.DeviceContext());
        if (target == nullptr) return false;
        const ImageView bits = into.Pixels();
        if (bits.width != area.width || bits.height != area.height) return false;
        // One BitBlt; the caller's next look at the surface's bits waits for it (GdiFlush).
        return ::BitBlt(target, 0, 0, area.width, area.height, m_dc.Get(), area.x, area.y, SRCCOPY) != FALSE;
    }

private:
    ThreadDpiAwarenessGuard m_windowDpi;  // first: ends last
    WindowDcGuard m_dc;
};

}  // namespace

bool Win32Desktop::IsInFront(WindowId window) {
    // Only `window` itself counts: a box the program opened (the folder dialog, the overwrite
    // question) is another window in front, and the tick goes on as when the game is in front.
    // A minimized window is in front of nothing. Windows hands the foreground on when a window is
    // minimized; Wine leaves it with the minimized window, and a minimized tool would then seem
    // to be in front for good, so that nothing is ever shot. (Asked only of the window in
    // question: when another window is in front, the foreground query is the only call.)
    return window != 0 && ToWindowId(::GetForegroundWindow()) == window && !::IsIconic(ToHwnd(window));
}

WindowId Win32Desktop::FindWindowByTitle(const char* title) { return ToWindowId(::FindWindowA(nullptr, title)); }

RECT LogicalClientSize(HWND window, const RECT& physical, const DynCalls& calls, const WindowGeometryCalls& geometry) {
    POINT corners[2] = {{0, 0}, {physical.right - physical.left, physical.bottom - physical.top}};
    for (POINT& corner : corners) {
        if (!geometry.clientToScreen(window, &corner)) return physical;
        const BOOL converted = calls.PhysicalToLogicalPointForPerMonitorDPI != nullptr
                                   ? calls.PhysicalToLogicalPointForPerMonitorDPI(window, &corner)
                                   : geometry.physicalToLogicalPoint(window, &corner);
        if (!converted) return physical;
    }
    const LONG width = corners[1].x - corners[0].x;
    const LONG height = corners[1].y - corners[0].y;
    if (width < 0 || height < 0) return physical;
    return RECT{0, 0, width, height};
}

ClientRect Win32Desktop::GetClientRect(WindowId window) {
    if (window == 0) return {};
    // In the window's own DPI coordinates, as its device context holds its picture.
    const HWND hwnd = ToHwnd(window);
    const ThreadDpiAwarenessGuard windowDpi(hwnd, m_calls);
    RECT rect{};
    if (!m_geometry.getClientRect(hwnd, &rect)) return {};
    if (m_calls.SetThreadDpiAwarenessContext == nullptr) rect = LogicalClientSize(hwnd, rect, m_calls, m_geometry);
    return ClientRect{0, 0, rect.right - rect.left, rect.bottom - rect.top};
}

std::unique_ptr<IWindowDc> Win32Desktop::GetDC(WindowId window) {
    if (window == 0) return nullptr;  // GetDC(nullptr) would be the whole screen
    ThreadDpiAwarenessGuard windowDpi(ToHwnd(window), m_calls);
    WindowDcGuard dc(ToHwnd(window));
    if (!dc) return nullptr;
    return std::make_unique<Win32WindowDc>(std::move(windowDpi), std::move(dc));
}

std::uint16_t Win32Keyboard::GetAsyncKeyState(int virtualKey) {
    return static_cast<std::uint16_t>(::GetAsyncKeyState(virtualKey));
}

std::uint32_t Win32Clock::TimeGetTime() {
    if (m_timeGetTime != nullptr) return m_timeGetTime();
    return static_cast<std::uint32_t>(::GetTickCount64());
}

LocalTime Win32Clock::Now() {
    SYSTEMTIME time{};
    ::GetLocalTime(&time);
    return LocalTime{time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

}  // namespace orb::win32
