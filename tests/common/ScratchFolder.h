#pragma once
// Folders of a test's own: a new, empty folder removed with everything in it afterwards (kept
// when ORB_KEEP_SCRATCH is set, to look at what a test left), and a scope that makes a folder
// the current directory. Wide names throughout, so Japanese names work on any code page.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/win32/Text.h"
#include "platform/win32/Win32FileSystem.h"
#include "shared/win32/Handles.h"

namespace orb::testing {

// The names of everything in `folder` (any form of path, the extended one too), without "." and "..".
inline std::vector<std::wstring> NamesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    win32::UniqueFindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (::FindNextFileW(find.Get(), &data));
    return names;
}

class ScratchFolder {
public:
    // A folder named prefix-<process>-<count> under the temporary folder.
    explicit ScratchFolder(std::wstring_view prefix = L"orb-test") {
        static std::atomic<unsigned> counter{0};
        wchar_t temp[MAX_PATH + 1] = {};
        ::GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + std::wstring(prefix) + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                 std::to_wstring(counter.fetch_add(1));
        Make();
    }
    // Exactly parent\name, made afresh (what an earlier run left there is removed first).
    ScratchFolder(const std::filesystem::path& parent, std::wstring_view name)
        : m_path((parent / std::filesystem::path(std::wstring(name))).wstring()) {
        Make();
    }
    ~ScratchFolder() {
        if (::GetEnvironmentVariableW(L"ORB_KEEP_SCRATCH", nullptr, 0) != 0) return;
        RemoveAll();
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::string PathUtf8() const { return win32::Narrow(m_path); }
    std::filesystem::path FsPath() const { return std::filesystem::path(m_path); }
    std::wstring File(std::wstring_view name) const { return m_path + L"\\" + std::wstring(name); }
    std::string FileUtf8(std::wstring_view name) const { return win32::Narrow(File(name)); }
    std::wstring Leaf() const { return m_path.substr(m_path.find_last_of(L'\\') + 1); }

    // The names of everything in the folder.
    std::vector<std::wstring> Names() const { return NamesIn(m_path); }

private:
    void Make() {
        RemoveAll();
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(m_path), error);
    }
    // Read-only entries too: their attributes are cleared first.
    void RemoveAll() const {
        std::error_code error;
        const std::filesystem::path root(m_path);
        if (!std::filesystem::exists(root, error)) return;
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        std::filesystem::remove_all(root, error);
    }

    std::wstring m_path;
};

// Makes a folder the current directory for the scope's lifetime, then goes back.
class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::wstring& folder) : m_previous(win32::CurrentDirectoryWide()) {
        ::SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentDirectoryScope() {
        if (!m_previous.empty()) ::SetCurrentDirectoryW(m_previous.c_str());
    }
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

private:
    std::wstring m_previous;
};

}  // namespace orb::testing
