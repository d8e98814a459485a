#include "platform/win32/Win32FileSystem.h"

#include <windows.h>

#include "platform/win32/Text.h"
#include "shared/win32/FileReplace.h"
#include "shared/win32/Handles.h"

namespace orb::win32 {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Drops final separators, but keeps a root ("\" or "C:\") whole.
std::wstring WithoutFinalSeparators(std::wstring path) {
    while (path.size() > 1 && IsSeparator(path.back())) {
        if (path.size() == 3 && path[1] == L':') break;  // "C:\"
        path.pop_back();
    }
    return path;
}

std::wstring JoinFolder(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    if (IsSeparator(folder.back()) || folder.back() == L':') return folder + name;
    return folder + L'\\' + name;
}

// Windows wildcard matching ("*" and "?"), case-insensitive as the file system is. The system
// also matches patterns against short 8.3 names; this check keeps only long names that match.
bool NameMatches(const wchar_t* pattern, const wchar_t* name) {
    if (*pattern == L'\0') return *name == L'\0';
    if (*pattern == L'*') return NameMatches(pattern + 1, name) || (*name != L'\0' && NameMatches(pattern, name + 1));
    if (*name == L'\0') return false;
    if (*pattern == L'?' || ::CompareStringOrdinal(pattern, 1, name, 1, TRUE) == CSTR_EQUAL)
        return NameMatches(pattern + 1, name + 1);
    return false;
}

}  // namespace

std::optional<FileAttributes> Win32FileSystem::GetAttributes(const std::string& path) {
    if (path.empty()) return std::nullopt;
    // The entry itself, whatever separators follow it: "file.txt\" is the file, reported as an
    // entry that is not a folder (the system would refuse the name and say nothing is there).
    const DWORD attributes =
        m_calls.getFileAttributes(ExtendedLengthPath(WithoutFinalSeparators(Widen(path)), m_calls).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    FileAttributes result;
    result.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    result.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    result.system = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    return result;
}

std::optional<std::uint64_t> Win32FileSystem::FileLength(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() ||
        !m_calls.getFileAttributesEx(ExtendedLengthPath(Widen(path), m_calls).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::optional<std::string> Win32FileSystem::ReadWholeFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    UniqueFile file(m_calls.createFile(ExtendedLengthPath(Widen(path), m_calls).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 || size.QuadPart > 0x7FFFFFFF) return std::nullopt;
    std::string content(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), content.data() + done, static_cast<DWORD>(content.size() - done), &got, nullptr))
            return std::nullopt;
        if (got == 0) break;  // the file shrank meanwhile
        done += got;
    }
    content.resize(done);
    return content;
}

bool Win32FileSystem::ReplaceFileContents(const std::string& path, std::string_view bytes) {
    return !path.empty() && WriteBesideThenReplace(Widen(path), bytes.data(), bytes.size(), {}, m_calls);
}

std::vector<std::string> Win32FileSystem::ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    const std::wstring widePattern = Widen(pattern);
    // Only the folder is normalised: the pattern is no name, and normalising would drop a final
    // dot ("*." for names without extension) from it.
    const std::wstring wideFolder = Widen(folder);
    const std::wstring search =
        JoinFolder(wideFolder.empty() ? std::wstring() : ExtendedLengthPath(wideFolder, m_calls), widePattern);
    WIN32_FIND_DATAW data{};
    UniqueFindHandle find(
        m_calls.findFirstFileEx(search.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    if (!find) return names;
    do {
        constexpr DWORD kExcluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        if (data.dwFileAttributes & kExcluded) continue;
        if (!NameMatches(widePattern.c_str(), data.cFileName)) continue;
        names.push_back(Narrow(data.cFileName));
    } while (::FindNextFileW(find.Get(), &data));
    return names;
}

std::string ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::wstring folder = FolderOf(path);
    return Narrow(WithoutFinalSeparators(folder));
}

std::wstring CurrentDirectoryWide() {
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
        if (length == 0) return {};
        if (length < folder.size()) {
            folder.resize(length);
            return folder;
        }
        folder.resize(length);  // too small: length is the size needed, with the terminator
    }
}

void FailCriticalErrorsQuietly() { ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS); }

}  // namespace orb::win32
