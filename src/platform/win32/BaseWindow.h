#pragma once
// The one window class registration and window procedure every window of ours uses: the object
// creates its window through CreateOwnWindow, is handed over in CreateWindowExW's last argument,
// stored at WM_NCCREATE, and every message goes to its HandleMessage(message, wParam, lParam).
// No exception leaves through the system's code: a failure ends that message only (window
// creation fails, other messages answer 0), and leaves a line in the debugger's output
// (OutputDebugStringW) naming the message and what was caught. Players see nothing of it: it is
// for a developer with a debugger or DebugView.
#include <windows.h>

#include <cwchar>
#include <exception>
#include <iterator>
#include <string>

#include "shared/win32/Handles.h"
#include "shared/win32/Utf16.h"

namespace orb::win32 {

// The debugger's line of a failure caught in a window procedure; `what` is UTF-8.
inline std::wstring WindowProcFailureTrace(UINT message, const char* what) {
    wchar_t head[48] = {};
    std::swprintf(head, std::size(head), L"window message 0x%04X failed: ", message);
    std::wstring trace = head;
    if (what != nullptr) trace += WidenUtf8(what);
    return trace + L"\n";
}

// What a window class of ours says beyond the shared window procedure and arrow cursor. Null
// members take the system's default.
struct WindowClass {
    const wchar_t* name;
    HBRUSH background = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;

    // The class with the icon resource `iconId` of `instance` in both sizes: shared icons, which
    // the system owns (nothing to destroy). The system's application icon where it is missing.
    WindowClass& WithIcons(HINSTANCE instance, int iconId) {
        icon = static_cast<HICON>(
            ::LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
        smallIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                                    ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                                    LR_SHARED));
        if (icon == nullptr) icon = ::LoadIconW(nullptr, IDI_APPLICATION);
        return *this;
    }
};

// Where a window stands and how it looks, as CreateWindowExW takes them.
struct WindowPlacement {
    DWORD exStyle;
    DWORD style;
    int x;
    int y;
    int width;
    int height;
};

template <typename Derived>
class BaseWindow {
public:
    HWND Hwnd() const { return m_window.Get(); }

protected:
    BaseWindow() = default;
    // The window goes with its object. The derived part is gone by now, so the window is let go
    // first: its last messages (WM_DESTROY, WM_NCDESTROY) take the system's default handling.
    ~BaseWindow() {
        if (!m_window) return;
        ::SetWindowLongPtrW(m_window.Get(), GWLP_USERDATA, 0);
        m_window.Reset();
    }
    BaseWindow(const BaseWindow&) = delete;
    BaseWindow& operator=(const BaseWindow&) = delete;

    // Registers the class in `instance` unless it is there already (so a second window of the
    // class, or a test that opens the window again, finds it), then creates the window with this
    // object as its handler. The window, also in Hwnd(); null when either step fails.
    HWND CreateOwnWindow(HINSTANCE instance, const WindowClass& windowClass, const wchar_t* title,
                         const WindowPlacement& placement) {
        WNDCLASSEXW existing{};
        existing.cbSize = sizeof(existing);
        if (!::GetClassInfoExW(instance, windowClass.name, &existing)) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = &BaseWindow::WindowProc;
            wc.hInstance = instance;
            wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            wc.hbrBackground = windowClass.background;
            wc.hIcon = windowClass.icon;
            wc.hIconSm = windowClass.smallIcon;
            wc.lpszClassName = windowClass.name;
            if (::RegisterClassExW(&wc) == 0) return nullptr;
        }
        return ::CreateWindowExW(placement.exStyle, windowClass.name, title, placement.style, placement.x, placement.y,
                                 placement.width, placement.height, nullptr, nullptr, instance,
                                 static_cast<Derived*>(this));
    }

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Derived* self = nullptr;
        if (message == WM_NCCREATE) {
            self = static_cast<Derived*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            if (self != nullptr) {
                self->m_window.Reset(hwnd);
                ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            }
        } else {
            self = reinterpret_cast<Derived*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        }
        if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);

        LRESULT result = 0;
        try {
            result = self->HandleMessage(message, wParam, lParam);
        } catch (const std::exception& e) {
            result = Failed(message, e.what());
        } catch (...) {
            result = Failed(message, "an exception that is no std::exception");
        }
        if (message == WM_NCDESTROY) {
            // The window is gone: the object no longer answers for it, nor destroys it.
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            self->m_window.Release();
        }
        return result;
    }

private:
    // The object's window, from WM_NCCREATE until it is destroyed (by the object's end, or by
    // anyone else: then let go at WM_NCDESTROY).
    UniqueHwnd m_window;

    // The answer to a message whose handling failed, after leaving its trace.
    static LRESULT Failed(UINT message, const char* what) noexcept {
        try {
            ::OutputDebugStringW(WindowProcFailureTrace(message, what).c_str());
        } catch (...) {
            // No memory for the trace: the answer below still stands.
        }
        if (message == WM_NCCREATE) return FALSE;
        if (message == WM_CREATE) return -1;
        return 0;
    }
};

}  // namespace orb::win32
