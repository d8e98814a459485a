#pragma once
// UTF-8 to the system's UTF-16, header only: for code that links nothing of ours (the window
// base that the game simulator shares) as much as for the program's own text helpers.
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace orb::win32 {

// `utf8` as UTF-16; empty for empty or invalid input.
inline std::wstring WidenUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

}  // namespace orb::win32
