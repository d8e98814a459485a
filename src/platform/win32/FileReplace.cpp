#include "platform/win32/FileReplace.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>

#include "platform/win32/Handles.h"

namespace orb::win32 {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::atomic<unsigned> g_tempCounter{0};

// A new file of a unique name in `folder`, so that the final move is a rename on one volume.
UniqueHandle CreateTempBeside(const std::wstring& folder, std::wstring& tempName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[64];
        std::swprintf(name, 64, L"~orb%lx-%x.tmp", ::GetCurrentProcessId(), g_tempCounter.fetch_add(1));
        tempName = folder + name;
        UniqueHandle file(
            ::CreateFileW(tempName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return file;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    tempName.clear();
    return UniqueHandle();
}

bool WriteAll(HANDLE file, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos) return path.substr(0, slash + 1);
    if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);  // "C:name": drive C's current folder
    return {};
}

bool WriteBesideThenReplace(const std::wstring& path, const void* data, std::size_t size) {
    if (path.empty() || IsSeparator(path.back())) return false;
    const DWORD existing = ::GetFileAttributesW(path.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    std::wstring temp;
    bool ok = false;
    {
        UniqueHandle file = CreateTempBeside(FolderOf(path), temp);
        if (!file) return false;
        ok = WriteAll(file.Get(), static_cast<const std::uint8_t*>(data), size) && ::FlushFileBuffers(file.Get());
    }  // closed before the move
    ok = ok && ::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) ::DeleteFileW(temp.c_str());
    return ok;
}

}  // namespace orb::win32
