#include "platform/win32/Win32Desktop.h"

#include <mmsystem.h>

#include <cstring>

#include "platform/win32/DibSurface.h"
#include "platform/win32/Handles.h"

namespace orb::win32 {
namespace {

class Win32WindowDc : public IWindowDc {
public:
    explicit Win32WindowDc(WindowDcGuard dc) : m_dc(std::move(dc)) {}

    std::uint32_t GetPixel(int x, int y) override {
        const COLORREF color = ::GetPixel(m_dc.Get(), x, y);
        return color == CLR_INVALID ? kInvalidColor : static_cast<std::uint32_t>(color);
    }

    bool CopyClient(int width, int height, Image& target) override {
        if (width <= 0 || height <= 0) return false;
        UniqueDc memoryDc(::CreateCompatibleDC(m_dc.Get()));
        if (!memoryDc) return false;
        void* bits = nullptr;
        UniqueBitmap dib(CreateTopDownDib(memoryDc.Get(), width, height, &bits));
        if (!dib) return false;
        {
            SelectObjectGuard select(memoryDc.Get(), dib.Get());
            if (!select.Selected()) return false;
            if (!::BitBlt(memoryDc.Get(), 0, 0, width, height, m_dc.Get(), 0, 0, SRCCOPY)) return false;
            ::GdiFlush();
        }
        target.Resize(width, height);
        const auto* source = static_cast<const std::uint8_t*>(bits);
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        for (int y = 0; y < height; ++y) {
            std::memcpy(&target.At(0, y), source + rowBytes * static_cast<std::size_t>(y), rowBytes);
            // The fourth byte is not alpha: keep it 0 whatever GDI left there.
            Bgra* row = &target.At(0, y);
            for (int x = 0; x < width; ++x) row[x].a = 0;
        }
        return true;
    }

private:
    WindowDcGuard m_dc;
};

}  // namespace

WindowId Win32Desktop::ForegroundWindow() { return ToWindowId(::GetForegroundWindow()); }

WindowId Win32Desktop::FindWindowByTitle(const char* title) { return ToWindowId(::FindWindowA(nullptr, title)); }

ClientRect Win32Desktop::GetClientRect(WindowId window) {
    RECT rect{};
    if (window == 0 || !::GetClientRect(ToHwnd(window), &rect)) return {};
    return ClientRect{0, 0, rect.right - rect.left, rect.bottom - rect.top};
}

std::unique_ptr<IWindowDc> Win32Desktop::GetDC(WindowId window) {
    if (window == 0) return nullptr;  // GetDC(nullptr) would be the whole screen
    WindowDcGuard dc(ToHwnd(window));
    if (!dc) return nullptr;
    return std::make_unique<Win32WindowDc>(std::move(dc));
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
