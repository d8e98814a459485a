#pragma once
// Text is UTF-8 inside the program and becomes UTF-16 only at a Win32 call.
#include <windows.h>

#include <string>
#include <string_view>

namespace orb::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// A window's text (a control's caption or contents) as UTF-8, and the other way round; the text
// of a window of another process is read too.
std::string WindowTextUtf8(HWND window);
void SetWindowTextUtf8(HWND window, std::string_view utf8);

}  // namespace orb::win32
