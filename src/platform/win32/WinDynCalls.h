#pragma once
// Functions that Windows 7 SP1, the oldest Windows the program supports, does not have: looked up
// at run time here, never called directly (the build's _WIN32_WINNT keeps the headers from
// declaring them). A missing function is null, and every caller has a fallback for that. The
// package test checks the shipped binaries' import tables against packaging/allowed-imports.txt.
//
// Also the functions of a system DLL that is not one of Windows' KnownDLLs (winmm.dll): imported
// at load time, such a DLL would be looked for in the program's folder first, where anyone could
// place one of that name. It is loaded from System32 by its full path instead (LoadSystemLibrary),
// and the package test refuses a load-time import of a DLL outside packaging/known-dlls.txt.
#include <windows.h>

#include <cstddef>
#include <cwchar>

namespace orb::win32 {

// `name` of `module` as the function pointer type `Function`; null when either is missing.
template <typename Function>
Function LookUpFunction(HMODULE module, const char* name) noexcept {
    if (module == nullptr) return nullptr;
    // Through the generic function pointer type, which converts to any other without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

// A function of a system DLL that every process with windows has loaded (user32, kernel32): never
// unloaded, so the pointer stays good.
template <typename Function>
Function LookUpSystemFunction(const wchar_t* dll, const char* name) noexcept {
    return LookUpFunction<Function>(::GetModuleHandleW(dll), name);
}

// One list per DLL, one row per function: X(name, result type, parameter list). Each row gives
// DynCalls a member of that name and type (null where the system lacks the function) and its
// lookup in DynCalls::System(); nothing else names the function.
#define ORB_USER32_DYN_CALLS(X)                                                     \
    /* Windows 8.1 */                                                               \
    X(PhysicalToLogicalPointForPerMonitorDPI, BOOL, (HWND, LPPOINT))                \
    /* Windows 10 1607 */                                                           \
    X(GetDpiForWindow, UINT, (HWND))                                                \
    X(AdjustWindowRectExForDpi, BOOL, (LPRECT, DWORD, BOOL, DWORD, UINT))           \
    X(GetThreadDpiAwarenessContext, DPI_AWARENESS_CONTEXT, ())                      \
    X(GetWindowDpiAwarenessContext, DPI_AWARENESS_CONTEXT, (HWND))                  \
    X(SetThreadDpiAwarenessContext, DPI_AWARENESS_CONTEXT, (DPI_AWARENESS_CONTEXT)) \
    X(GetAwarenessFromDpiAwarenessContext, DPI_AWARENESS, (DPI_AWARENESS_CONTEXT))  \
    /* Windows 10 1703 */                                                           \
    X(SetProcessDpiAwarenessContext, BOOL, (DPI_AWARENESS_CONTEXT))
// Windows 8, and Windows 7 with its update KB2533623, which brings the LOAD_LIBRARY_SEARCH_* flags
// of LoadLibraryExW along with it.
#define ORB_KERNEL32_DYN_CALLS(X) X(SetDefaultDllDirectories, BOOL, (DWORD))
// Every Windows has winmm.dll (unless broken), but not among its KnownDLLs.
#define ORB_WINMM_DYN_CALLS(X) X(timeGetTime, DWORD, ())

struct DynCalls;
// A system DLL every process with windows has loaded (kernel32, user32), found without loading it.
inline HMODULE LoadedSystemModule(const wchar_t* name, const DynCalls&) noexcept { return ::GetModuleHandleW(name); }
// `name`, a DLL of System32, loaded from there by its full path (with FullPathLoadFlags) and kept
// loaded for the life of the process; null when it cannot be loaded.
inline HMODULE LoadSystemLibrary(const wchar_t* name, const DynCalls& calls) noexcept;

// The DLLs the lists above come from, in the order they are looked up, with how each is found.
// kernel32 comes before winmm: how winmm.dll is loaded depends on SetDefaultDllDirectories.
#define ORB_DYN_CALL_DLLS(X)                                       \
    X(L"kernel32.dll", ORB_KERNEL32_DYN_CALLS, LoadedSystemModule) \
    X(L"user32.dll", ORB_USER32_DYN_CALLS, LoadedSystemModule)     \
    X(L"winmm.dll", ORB_WINMM_DYN_CALLS, LoadSystemLibrary)

struct DynCalls {
#define ORB_DYN_CALL_MEMBER(name, result, parameters) \
    using name##Fn = result(WINAPI*) parameters;      \
    name##Fn name = nullptr;
#define ORB_DYN_CALL_DLL_MEMBERS(dll, list, find) list(ORB_DYN_CALL_MEMBER)
    ORB_DYN_CALL_DLLS(ORB_DYN_CALL_DLL_MEMBERS)
#undef ORB_DYN_CALL_DLL_MEMBERS
#undef ORB_DYN_CALL_MEMBER

    // The system's, looked up once; this loads winmm.dll, so it comes after NarrowLibrarySearch.
    static const DynCalls& System() noexcept {
        static const DynCalls calls = LookUp(true);
        return calls;
    }
    // Those of the DLLs every process has loaded, looked up without loading any library: what the
    // start-up may use before it has narrowed the library search (winmm's are null here).
    static const DynCalls& WithoutLoading() noexcept {
        static const DynCalls calls = LookUp(false);
        return calls;
    }
    // None of them: a system before Windows 10 1607 (and a Windows 7 without KB2533623 and without
    // winmm.dll), as tests hand it in.
    static const DynCalls& Missing() noexcept {
        static const DynCalls none;
        return none;
    }

private:
    // With `load` false, a DLL that must be loaded to be found is left out.
    static DynCalls LookUp(bool load) noexcept {
        DynCalls calls;
        // Each DLL's list in the order of ORB_DYN_CALL_DLLS: kernel32 comes before winmm, whose
        // loading depends on what kernel32 has.
#define ORB_DYN_CALL_LOOKUP(name, result, parameters) calls.name = LookUpFunction<name##Fn>(module, #name);
#define ORB_DYN_CALL_DLL_LOOKUPS(dll, list, find)                                                 \
    {                                                                                             \
        const HMODULE module = load || &find == &LoadedSystemModule ? find(dll, calls) : nullptr; \
        list(ORB_DYN_CALL_LOOKUP)                                                                 \
    }
        ORB_DYN_CALL_DLLS(ORB_DYN_CALL_DLL_LOOKUPS)
#undef ORB_DYN_CALL_DLL_LOOKUPS
#undef ORB_DYN_CALL_LOOKUP
        return calls;
    }
};

// The DPI `window` is drawn at: GetDpiForWindow, or where that is missing the DPI of the window's
// device context (the system's, or the monitor's on Windows 8.1). 96 when neither answers.
int DpiOfWindow(HWND window, const DynCalls& calls = DynCalls::System()) noexcept;

// The outer rectangle of a window with `style` whose client area is `rect`, at `dpi`: through
// AdjustWindowRectExForDpi, or AdjustWindowRectEx (the system's DPI) where that is missing.
bool AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi,
                            const DynCalls& calls = DynCalls::System()) noexcept;

// Makes the process DPI aware when it is not yet (the manifest normally has): per-monitor v2
// through SetProcessDpiAwarenessContext where the system has it, otherwise system aware through
// SetProcessDPIAware (Windows Vista and later). Returns what it did, for tests.
enum class ProcessDpiAwareness { AlreadyAware, MadePerMonitorAware, MadeSystemAware, Unaware };
ProcessDpiAwareness EnsureProcessDpiAware(const DynCalls& calls = DynCalls::System()) noexcept;

// Where a library named without its folder is looked for after NarrowLibrarySearch.
enum class LibrarySearch {
    SystemFolderOnly,         // System32 alone
    WithoutWorkingDirectory,  // the usual order without the working directory (Windows 7 without the update)
    Unchanged,                // both calls failed
};

// Takes the program's folder, the working directory and PATH out of the search for every library
// loaded by name from then on: by the program, by Windows on its behalf (the common controls, COM,
// the input methods, the folder dialog), and by the imports of those libraries. Through
// SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) where the system has it; otherwise
// SetDllDirectoryW(L""), which takes out the working directory alone (an empty text, not null:
// null puts the working directory back). A library of the players' folders is then loaded only by
// its full path (imgctl.dll: ImgctlLibrary). Tests hand in both functions.
using SetDllDirectoryFn = BOOL(WINAPI*)(LPCWSTR);
LibrarySearch NarrowLibrarySearch(
    DynCalls::SetDefaultDllDirectoriesFn setDefaultDllDirectories = DynCalls::WithoutLoading().SetDefaultDllDirectories,
    SetDllDirectoryFn setDllDirectory = &::SetDllDirectoryW) noexcept;

// The LoadLibraryExW flags for a DLL given by its full path: its own imports are looked for in its
// folder and in System32 only. Without the LOAD_LIBRARY_SEARCH_* flags (Windows 7 without
// KB2533623, known by SetDefaultDllDirectories missing from `calls`), LOAD_WITH_ALTERED_SEARCH_PATH:
// its folder first, then the usual order, from which NarrowLibrarySearch took the working directory.
inline DWORD FullPathLoadFlags(const DynCalls& calls = DynCalls::System()) noexcept {
    return calls.SetDefaultDllDirectories != nullptr ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32
                                                     : LOAD_WITH_ALTERED_SEARCH_PATH;
}

inline HMODULE LoadSystemLibrary(const wchar_t* name, const DynCalls& calls) noexcept {
    wchar_t path[MAX_PATH];
    const UINT folderLength = ::GetSystemDirectoryW(path, MAX_PATH);
    const std::size_t nameLength = std::wcslen(name);
    if (folderLength == 0 || folderLength + 1 + nameLength >= MAX_PATH) return nullptr;
    path[folderLength] = L'\\';
    std::wmemcpy(path + folderLength + 1, name, nameLength + 1);
    return ::LoadLibraryExW(path, nullptr, FullPathLoadFlags(calls));
}

}  // namespace orb::win32
