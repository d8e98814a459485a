#include "shared/win32/FileCalls.h"

#include <windows.h>

#include <string_view>

namespace orb::win32 {
namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kExtendedUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

bool StartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The absolute, normalised form of `path`; empty when GetFullPathNameW refuses it. (The length
// is asked for first; the current directory that a relative path is taken from may change in
// between, hence a few rounds.)
std::wstring FullPath(const std::wstring& path, const FileCalls& calls) {
    DWORD size = calls.getFullPathName(path.c_str(), 0, nullptr, nullptr);
    for (int round = 0; round < 3 && size != 0; ++round) {
        std::wstring full(size, L'\0');
        const DWORD length = calls.getFullPathName(path.c_str(), size, full.data(), nullptr);
        if (length == 0) return {};
        if (length < size) {
            full.resize(length);
            return full;
        }
        size = length;  // too small: length is the size needed, with the terminator
    }
    return {};
}

// True when `path` is absolute ("C:\..." or "\\server\share\...") and normalisation would not
// change it: backslashes only, no empty, "." or ".." part, and no part ending in a dot or a
// space (which the system drops). A final separator is allowed.
bool NeedsNoNormalisation(std::wstring_view path) {
    std::size_t start = 0;
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && path[2] == L'\\') {
        start = 3;
    } else if (StartsWith(path, L"\\\\") && path.size() > 2 && path[2] != L'\\') {
        start = 2;  // the server and the share are checked as parts below
    } else {
        return false;
    }
    if (path.find(L'/') != std::wstring_view::npos) return false;
    while (start < path.size()) {
        std::size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos) end = path.size();
        const std::wstring_view part = path.substr(start, end - start);
        if (part.empty() || part == L"." || part == L".." || part.back() == L'.' || part.back() == L' ') return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::wstring ExtendedLengthPath(const std::wstring& path, const FileCalls& calls) {
    if (path.empty() || StartsWith(path, kExtendedPrefix) || StartsWith(path, kDevicePrefix)) return path;
    std::wstring full = FullPath(path, calls);
    if (full.empty()) {
        if (!NeedsNoNormalisation(path)) return path;
        full = path;
    }
    // A reserved device name ("NUL", "CON") comes back in the device namespace.
    if (StartsWith(full, kExtendedPrefix) || StartsWith(full, kDevicePrefix)) return full;
    if (StartsWith(full, L"\\\\")) return std::wstring(kExtendedUncPrefix) + full.substr(2);
    return std::wstring(kExtendedPrefix) + full;
}

}  // namespace orb::win32
