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

// The functions looked up at run time: the newer user32 functions for DPI, the kernel32 function
// that narrows the library search, winmm's clock. Each is null where the system lacks it.
struct DynCalls {
    // Windows 10 1607.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    using GetThreadDpiAwarenessContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using GetWindowDpiAwarenessContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
    using SetThreadDpiAwarenessContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using GetAwarenessFromDpiAwarenessContextFn = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    // Windows 10 1703.
    using SetProcessDpiAwarenessContextFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    // kernel32: Windows 8, and Windows 7 with its update KB2533623, which brings the
    // LOAD_LIBRARY_SEARCH_* flags of LoadLibraryExW along with it.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    // winmm.dll from System32 (every Windows has it, unless broken).
    using TimeGetTimeFn = DWORD(WINAPI*)();

    GetDpiForWindowFn getDpiForWindow = nullptr;
    AdjustWindowRectExForDpiFn adjustWindowRectExForDpi = nullptr;
    GetThreadDpiAwarenessContextFn getThreadDpiAwarenessContext = nullptr;
    GetWindowDpiAwarenessContextFn getWindowDpiAwarenessContext = nullptr;
    SetThreadDpiAwarenessContextFn setThreadDpiAwarenessContext = nullptr;
    GetAwarenessFromDpiAwarenessContextFn getAwarenessFromDpiAwarenessContext = nullptr;
    SetProcessDpiAwarenessContextFn setProcessDpiAwarenessContext = nullptr;
    SetDefaultDllDirectoriesFn setDefaultDllDirectories = nullptr;
    TimeGetTimeFn timeGetTime = nullptr;

    // The system's, looked up once; this loads winmm.dll, so it comes after NarrowLibrarySearch.
    static const DynCalls& System() noexcept;
    // None of them: a system before Windows 10 1607 (and a Windows 7 without KB2533623 and without
    // winmm.dll), as tests hand it in.
    static const DynCalls& Missing() noexcept;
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

// kernel32's SetDefaultDllDirectories, looked up without loading anything; null where missing.
DynCalls::SetDefaultDllDirectoriesFn SystemSetDefaultDllDirectories() noexcept;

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
// SetDllDirectoryW(L""), which takes out the working directory alone. A library of the players'
// folders is then loaded only by its full path (imgctl.dll: ImgctlLibrary).
LibrarySearch NarrowLibrarySearch(
    DynCalls::SetDefaultDllDirectoriesFn setDefaultDllDirectories = SystemSetDefaultDllDirectories()) noexcept;

// The LoadLibraryExW flags for a DLL given by its full path: its own imports are looked for in its
// folder and in System32 only. Without the LOAD_LIBRARY_SEARCH_* flags (Windows 7 without
// KB2533623, known by SetDefaultDllDirectories missing from `calls`), LOAD_WITH_ALTERED_SEARCH_PATH:
// its folder first, then the usual order, from which NarrowLibrarySearch took the working directory.
DWORD FullPathLoadFlags(const DynCalls& calls = DynCalls::System()) noexcept;

// `name`, a DLL of System32, loaded from there by its full path (with FullPathLoadFlags) and kept
// loaded for the life of the process; null when it cannot be loaded.
HMODULE LoadSystemLibrary(const wchar_t* name, const DynCalls& calls) noexcept;

}  // namespace orb::win32
