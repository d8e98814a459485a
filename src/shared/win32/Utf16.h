#pragma once
// The system's conversions between a code page and UTF-16, written once, header only: for code
// that links nothing of ours (the window base that the game simulator shares, imgctl.dll) as much
// as for the program's own text helpers.
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace orb::win32 {

// `bytes` in code page `codePage` as UTF-16; empty for empty input, or for input that `flags`
// (MB_ERR_INVALID_CHARS) make the system refuse.
inline std::wstring ToUtf16(UINT codePage, DWORD flags, std::string_view bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (::MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length) != length) return {};
    return wide;
}

// `wide` in code page `codePage`; empty for empty input or one the system cannot convert. With
// `usedDefault` (not allowed for UTF-8), it tells whether a character had no form in the code
// page and was written as the default character.
inline std::string FromUtf16(UINT codePage, DWORD flags, std::wstring_view wide, BOOL* usedDefault = nullptr) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefault);
    if (length <= 0) return {};
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (::WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr, usedDefault) != length)
        return {};
    return bytes;
}

// `utf8` as UTF-16; empty for empty or invalid input.
inline std::wstring WidenUtf8(std::string_view utf8) { return ToUtf16(CP_UTF8, 0, utf8); }

}  // namespace orb::win32
