#pragma once
// The one window procedure every window class of ours uses: the object is handed over in
// CreateWindowExW's last argument, stored at WM_NCCREATE, and every message goes to its
// HandleMessage(message, wParam, lParam). No exception leaves through the system's code: a
// failure ends that message only (window creation fails, other messages answer 0).
#include <windows.h>

namespace orb::win32 {

template <typename Derived>
class BaseWindow {
public:
    HWND Hwnd() const { return m_hwnd; }

protected:
    BaseWindow() = default;
    ~BaseWindow() = default;
    BaseWindow(const BaseWindow&) = delete;
    BaseWindow& operator=(const BaseWindow&) = delete;

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Derived* self = nullptr;
        if (message == WM_NCCREATE) {
            self = static_cast<Derived*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            if (self != nullptr) {
                self->m_hwnd = hwnd;
                ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            }
        } else {
            self = reinterpret_cast<Derived*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        }
        if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);

        LRESULT result = 0;
        try {
            result = self->HandleMessage(message, wParam, lParam);
        } catch (...) {
            if (message == WM_NCCREATE) result = FALSE;
            if (message == WM_CREATE) result = -1;
        }
        if (message == WM_NCDESTROY) {
            // The window is gone: the object no longer answers for it.
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            self->m_hwnd = nullptr;
        }
        return result;
    }

    HWND m_hwnd = nullptr;
};

}  // namespace orb::win32
