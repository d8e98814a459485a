// Writing a file so that it is replaced only by complete content.
#include <cwchar>
#include <string>

#include "ImgctlInternal.h"
#include "platform/win32/Handles.h"

namespace orb::imgctl {
namespace {

using orb::win32::UniqueHandle;

// The folder part of a path, with its final separator; empty for a bare name.
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos) return path.substr(0, slash + 1);
    // "C:name" is relative to the current folder of drive C.
    if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
    return {};
}

bool WriteAll(HANDLE file, const std::vector<std::uint8_t>& bytes) {
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        left -= written;
    }
    return true;
}

// Creates a new temporary file in `folder` that did not exist before; its name in `tempName`.
UniqueHandle CreateTempBeside(const std::wstring& folder, std::wstring& tempName) {
    static LONG counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[64];
        std::swprintf(suffix, 64, L"~imgctl-%lu-%ld.tmp", ::GetCurrentProcessId(), ::InterlockedIncrement(&counter));
        tempName = folder + suffix;
        UniqueHandle file(::CreateFileW(tempName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return file;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    tempName.clear();
    return UniqueHandle();
}

}  // namespace

bool ReplaceFile(const wchar_t* fileName, const std::vector<std::uint8_t>& bytes) {
    const std::wstring target(fileName);
    // A read-only file is not replaced (Windows refuses the move anyway; Wine would not).
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
    std::wstring tempName;
    bool complete = false;
    {
        UniqueHandle file = CreateTempBeside(FolderOf(target), tempName);
        if (!file) return false;
        complete = WriteAll(file.Get(), bytes) && ::FlushFileBuffers(file.Get());
    }  // closed here, before the move
    if (complete &&
        ::MoveFileExW(tempName.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    ::DeleteFileW(tempName.c_str());
    return false;
}

}  // namespace orb::imgctl
