// searchprobe.exe: a process that starts as the program does, then reports which libraries it
// finds. Started by LibrarySearchTest.cpp, each time afresh: a library once loaded is found by its
// name whatever the search, so every case needs a process of its own.
//
//   searchprobe.exe MODE NAME...
//
// MODE: "none" (the search left as Windows sets it), "system" (NarrowLibrarySearch with the
// system's SetDefaultDllDirectories) or "no-update" (NarrowLibrarySearch as on a Windows 7 without
// KB2533623: SetDefaultDllDirectories missing). Then one line for MODE's outcome and one for each
// NAME: "imgctl" loads imgctl.dll from the working directory through ImgctlLibrary (the program's
// loader, with the same system functions missing under "no-update"); any other NAME is passed to
// LoadLibraryW as it is. Exit code 0, or 2 for a bad MODE.
#include <windows.h>

#include <string>

#include "platform/win32/ImgctlLibrary.h"
#include "platform/win32/WinDynCalls.h"

namespace {

void Print(const std::wstring& line) {
    const std::wstring text = line + L"\n";
    std::string bytes;
    for (const wchar_t c : text) bytes += c < 0x80 ? static_cast<char>(c) : '?';
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

const wchar_t* NameOf(orb::win32::LibrarySearch search) {
    switch (search) {
        case orb::win32::LibrarySearch::SystemFolderOnly: return L"system folder only";
        case orb::win32::LibrarySearch::WithoutWorkingDirectory: return L"without the working directory";
        case orb::win32::LibrarySearch::Unchanged: return L"unchanged";
    }
    return L"?";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const std::wstring mode = argv[1];
    const orb::win32::DynCalls* calls = nullptr;
    if (mode == L"system") {
        Print(std::wstring(L"search: ") + NameOf(orb::win32::NarrowLibrarySearch()));
        calls = &orb::win32::DynCalls::System();
    } else if (mode == L"no-update") {
        Print(std::wstring(L"search: ") + NameOf(orb::win32::NarrowLibrarySearch(nullptr)));
        calls = &orb::win32::DynCalls::Missing();
    } else if (mode == L"none") {
        Print(L"search: as Windows sets it");
        calls = &orb::win32::DynCalls::System();
    } else {
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const std::wstring name = argv[i];
        if (name == L"imgctl") {
            orb::win32::ImgctlLibrary library(*calls);
            Print(library.Load() ? L"imgctl loaded" : L"imgctl not loaded");
        } else {
            Print(name + (::LoadLibraryW(name.c_str()) != nullptr ? L" loaded" : L" not found"));
        }
    }
    return 0;
}
