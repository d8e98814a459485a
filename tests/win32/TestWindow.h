#pragma once
// A plain top-level test window with a given title and client size, painted by a callback (the
// message pump and BringToFront are in Foreground.h).
#include <windows.h>

#include <functional>
#include <string>

#include "Foreground.h"
#include "platform/win32/BaseWindow.h"
#include "platform/win32/Text.h"

namespace orb::testing {

class TestWindow : public win32::BaseWindow<TestWindow> {
    friend class win32::BaseWindow<TestWindow>;

public:
    using Painter = std::function<void(HDC dc, const RECT& client)>;

    // A borderless window whose client area is exactly width x height, at (x, y), shown on top.
    TestWindow(const std::string& title, int x, int y, int width, int height, Painter painter = {})
        : m_painter(std::move(painter)) {
        const win32::WindowClass windowClass{.name = kClassName,
                                             .background = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))};
        CreateOwnWindow(
            ::GetModuleHandleW(nullptr), windowClass, win32::Widen(title).c_str(),
            {.exStyle = WS_EX_TOOLWINDOW, .style = WS_POPUP, .x = x, .y = y, .width = width, .height = height});
        if (m_hwnd != nullptr) {
            ::ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
            ::SetWindowPos(m_hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            ::UpdateWindow(m_hwnd);
            PumpMessages();
        }
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    // Paints the window again, now.
    void Repaint() {
        ::RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpMessages();
    }

private:
    static constexpr wchar_t kClassName[] = L"OrbTestWindow";

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT && m_painter) {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(m_hwnd, &ps);
            RECT client;
            ::GetClientRect(m_hwnd, &client);
            m_painter(dc, client);
            ::EndPaint(m_hwnd, &ps);
            return 0;
        }
        return ::DefWindowProcW(m_hwnd, message, wParam, lParam);
    }

    Painter m_painter;
};

}  // namespace orb::testing
