#include "platform/win32/Win32Desktop.h"

#include "platform/win32/DibSurface.h"
#include "platform/win32/DpiAwareness.h"
#include "shared/win32/Handles.h"

namespace orb::win32 {
namespace {

// Holds the thread in the window's DPI awareness for its lifetime: the copy happens in the
// coordinates the client size was read in. The DC is released before the thread's previous
// awareness is put back.
class Win32WindowDc : public IWindowDc {
public:
    Win32WindowDc(ThreadDpiAwarenessGuard windowDpi, WindowDcGuard dc, std::shared_ptr<DibSurface> copyBuffer)
        : m_windowDpi(std::move(windowDpi)), m_dc(std::move(dc)), m_copyBuffer(std::move(copyBuffer)) {}

    ImageView CopyClient(int width, int height) override {
        if (width <= 0 || height <= 0 || !m_copyBuffer) return {};
        // One BitBlt into the DIB section, kept from the last copy of this size; the caller reads
        // its bits in place.
        DibSurface& buffer = *m_copyBuffer;
        if (buffer.Width() != width || buffer.Height() != height) {
            if (!buffer.Resize(width, height)) return {};
        }
        if (!::BitBlt(buffer.Dc(), 0, 0, width, height, m_dc.Get(), 0, 0, SRCCOPY)) return {};
        const ImageView bits = buffer.Pixels();  // after GdiFlush: the BitBlt is complete
        if (bits.Empty() || bits.width != width || bits.height != height) return {};
        return bits;
    }

private:
    ThreadDpiAwarenessGuard m_windowDpi;  // first: ends last
    WindowDcGuard m_dc;
    std::shared_ptr<DibSurface> m_copyBuffer;
};

}  // namespace

bool Win32Desktop::IsInFront(WindowId window) {
    // A minimized window is in front of nothing. Windows hands the foreground on when a window is
    // minimized; Wine leaves it with the minimized window, and a minimized tool would then seem
    // to be in front for good, so that nothing is ever shot. (Asked only of the window in
    // question: when another window is in front, the foreground query is the only call.)
    return window != 0 && ToWindowId(::GetForegroundWindow()) == window && !::IsIconic(ToHwnd(window));
}

WindowId Win32Desktop::FindWindowByTitle(const char* title) { return ToWindowId(::FindWindowA(nullptr, title)); }

ClientRect Win32Desktop::GetClientRect(WindowId window) {
    if (window == 0) return {};
    // In the window's own DPI coordinates, as its device context holds its picture.
    const ThreadDpiAwarenessGuard windowDpi(ToHwnd(window));
    RECT rect{};
    if (!::GetClientRect(ToHwnd(window), &rect)) return {};
    return ClientRect{0, 0, rect.right - rect.left, rect.bottom - rect.top};
}

std::unique_ptr<IWindowDc> Win32Desktop::GetDC(WindowId window) {
    if (window == 0) return nullptr;  // GetDC(nullptr) would be the whole screen
    ThreadDpiAwarenessGuard windowDpi(ToHwnd(window));
    WindowDcGuard dc(ToHwnd(window));
    if (!dc) return nullptr;
    // The kept buffer goes to one DC at a time: a second DC alive at once copies into a buffer of
    // its own, so that no copy overwrites pixels another DC's caller is still reading.
    if (!m_copyBuffer) m_copyBuffer = std::make_shared<DibSurface>();
    const bool keptBufferFree = m_copyBuffer.use_count() == 1;  // held by the desktop alone
    std::shared_ptr<DibSurface> copyBuffer = keptBufferFree ? m_copyBuffer : std::make_shared<DibSurface>();
    return std::make_unique<Win32WindowDc>(std::move(windowDpi), std::move(dc), std::move(copyBuffer));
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
