#pragma once
// Text is UTF-8 inside the program and becomes UTF-16 only at a Win32 call.
#include <string>
#include <string_view>

namespace orb::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace orb::win32
