#include "platform/win32/Text.h"

#include <windows.h>

#include "shared/win32/Utf16.h"

namespace orb::win32 {

std::wstring Widen(std::string_view utf8) { return WidenUtf8(utf8); }

std::string Narrow(std::wstring_view wide) { return FromUtf16(CP_UTF8, 0, wide); }

// WM_GETTEXT, which GetWindowTextW sends to a window of this process, and which the system carries
// to a window of another process too (where GetWindowTextW gives only a caption of its own).
std::string WindowTextUtf8(HWND window) {
    const LRESULT length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        ::SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return Narrow(text);
}

void SetWindowTextUtf8(HWND window, std::string_view utf8) { ::SetWindowTextW(window, Widen(utf8).c_str()); }

}  // namespace orb::win32
