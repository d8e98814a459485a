#include "platform/win32/Win32Desktop.h"

#include <mmsystem.h>

#include <cstring>

#include "platform/win32/DibSurface.h"
#include "platform/win32/DpiAwareness.h"
#include "platform/win32/Handles.h"

namespace orb::win32 {
namespace {

// Copies rows of top-down 32-bit pixels with the fourth byte cleared: it is not alpha, and GDI
// may leave anything there.
void CopyWithoutFourthByte(const ImageView& from, Image& to) {
    const std::size_t rowBytes = static_cast<std::size_t>(from.width) * 4;
    for (int y = 0; y < from.height; ++y) {
        const std::uint8_t* source = from.bits + from.stride * y;
        auto* target = reinterpret_cast<std::uint8_t*>(&to.At(0, y));
        for (std::size_t i = 0; i < rowBytes; i += 4) {
            std::uint32_t pixel;
            std::memcpy(&pixel, source + i, 4);
            pixel &= 0x00FFFFFFu;  // little-endian BGRA: the fourth byte is the top one
            std::memcpy(target + i, &pixel, 4);
        }
    }
}

// Holds the thread in the window's DPI awareness for its lifetime: the pixel reads and the copy
// happen in the coordinates the client size was read in. The DC is released before the thread's
// previous awareness is put back.
class Win32WindowDc : public IWindowDc {
public:
    Win32WindowDc(ThreadDpiAwarenessGuard windowDpi, WindowDcGuard dc, std::shared_ptr<DibSurface> copyBuffer)
        : m_windowDpi(std::move(windowDpi)), m_dc(std::move(dc)), m_copyBuffer(std::move(copyBuffer)) {}

    std::uint32_t GetPixel(int x, int y) override {
        const COLORREF color = ::GetPixel(m_dc.Get(), x, y);
        return color == CLR_INVALID ? kInvalidColor : static_cast<std::uint32_t>(color);
    }

    bool CopyClient(int width, int height, Image& target) override {
        if (width <= 0 || height <= 0 || !m_copyBuffer) return false;
        // One BitBlt into the desktop's DIB section, kept from the last copy of this size.
        DibSurface& buffer = *m_copyBuffer;
        if (buffer.Width() != width || buffer.Height() != height) {
            if (!buffer.Resize(width, height)) return false;
        }
        if (!::BitBlt(buffer.Dc(), 0, 0, width, height, m_dc.Get(), 0, 0, SRCCOPY)) return false;
        const ImageView bits = buffer.Pixels();  // after GdiFlush: the BitBlt is complete
        if (bits.Empty() || bits.width != width || bits.height != height) return false;
        // Every pixel is overwritten below: no need to clear an image of the right size first.
        if (target.Width() != width || target.Height() != height) target.Resize(width, height);
        CopyWithoutFourthByte(bits, target);
        return true;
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
    if (!m_copyBuffer) m_copyBuffer = std::make_shared<DibSurface>();
    return std::make_unique<Win32WindowDc>(std::move(windowDpi), std::move(dc), m_copyBuffer);
}

std::uint16_t Win32Keyboard::GetAsyncKeyState(int virtualKey) {
    return static_cast<std::uint16_t>(::GetAsyncKeyState(virtualKey));
}

std::uint32_t Win32Clock::TimeGetTime() { return ::timeGetTime(); }

LocalTime Win32Clock::Now() {
    SYSTEMTIME time{};
    ::GetLocalTime(&time);
    return LocalTime{time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

}  // namespace orb::win32
