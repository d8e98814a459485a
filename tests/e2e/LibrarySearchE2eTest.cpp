// The running tool's library search: once started, it finds a library named without its folder in
// System32 alone, not in its own folder, which is also its working directory (players keep the
// tool in their save folders, where anything may be placed). Seen from inside the tool's process:
// a thread started there calls LoadLibraryW, then the test reads the process's modules.
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h
#include <tlhelp32.h>

#include <cstdint>
#include <optional>
#include <string>

#include "ToolSession.h"
#include "platform/win32/Text.h"
#include "shared/win32/Handles.h"

namespace orb::e2e {
namespace {

// Where the module named `name` starts in process `pid`; nothing when the process has no such module.
std::optional<std::uintptr_t> ModuleBase(DWORD pid, const std::wstring& name) {
    win32::UniqueFile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid));
    if (!snapshot) return std::nullopt;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Module32FirstW(snapshot.Get(), &entry); more; more = ::Module32NextW(snapshot.Get(), &entry)) {
        if (::CompareStringOrdinal(entry.szModule, -1, name.c_str(), -1, TRUE) == CSTR_EQUAL)
            return reinterpret_cast<std::uintptr_t>(entry.modBaseAddr);
    }
    return std::nullopt;
}

// What LoadLibraryW(`library`) does inside process `pid`, called on a thread of its own there:
// "loaded" when a module named as the library's file is then in the process, "not found" when not;
// otherwise what kept the call from being made.
std::string LoadInside(DWORD pid, const std::wstring& library) {
    // LoadLibraryW's address there: the same distance from its module's start as here.
    const auto loadLibrary = reinterpret_cast<std::uintptr_t>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
    HMODULE ownModule = nullptr;
    wchar_t moduleFile[MAX_PATH] = {};
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(loadLibrary), &ownModule) ||
        ::GetModuleFileNameW(ownModule, moduleFile, MAX_PATH) == 0)
        return "no LoadLibraryW here";
    const std::wstring moduleName = fs::path(moduleFile).filename().wstring();
    const std::optional<std::uintptr_t> theirBase = ModuleBase(pid, moduleName);
    if (!theirBase) return "no " + win32::Narrow(moduleName) + " in the tool's modules";
    const std::uintptr_t theirLoadLibrary = *theirBase + (loadLibrary - reinterpret_cast<std::uintptr_t>(ownModule));

    win32::UniqueHandle process(::OpenProcess(
        PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ,
        FALSE, pid));
    if (!process) return "the tool's process not opened";
    const SIZE_T size = (library.size() + 1) * sizeof(wchar_t);
    void* text = ::VirtualAllocEx(process.Get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (text == nullptr) return "no memory in the tool's process";
    std::string outcome;
    if (!::WriteProcessMemory(process.Get(), text, library.c_str(), size, nullptr)) {
        outcome = "the name not written";
    } else {
        win32::UniqueHandle thread(::CreateRemoteThread(
            process.Get(), nullptr, 0,
            reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(theirLoadLibrary)), text, 0, nullptr));
        if (!thread)
            outcome = "no thread in the tool's process";
        else if (::WaitForSingleObject(thread.Get(), 15000) != WAIT_OBJECT_0)
            outcome = "LoadLibraryW did not return";
    }
    ::VirtualFreeEx(process.Get(), text, 0, MEM_RELEASE);
    if (!outcome.empty()) return outcome;
    return ModuleBase(pid, fs::path(library).filename().wstring()) ? "loaded" : "not found";
}

// A library placed in the tool's folder (its working directory too) is not found by its name alone,
// though the tool can load it by its full path. The name is asked for first: a library once loaded
// is found by its name whatever the search.
TEST(LibrarySearchE2e, TheRunningToolFindsNoLibraryOfItsFolderByName) {
    ToolSession session("LibrarySearch");
    ASSERT_NE(session.Tool(), nullptr);
    // Any library of ours that Wine does not have built in: the image library under another name.
    const fs::path planted = session.Folder() / "orbplanted.dll";
    fs::copy_file(session.Folder() / "imgctl.dll", planted);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(session.Tool(), &pid);
    ASSERT_NE(pid, 0u);

    EXPECT_EQ(LoadInside(pid, L"orbplanted.dll"), "not found") << "by its name from the tool's folder";
    EXPECT_EQ(LoadInside(pid, planted.wstring()), "loaded") << "by its full path: the check itself works";
    EXPECT_TRUE(session.ToolRunning());
}

}  // namespace
}  // namespace orb::e2e
