#pragma once
// Functions that Windows 7 SP1, the oldest Windows the program supports, does not have: looked up
// at run time here, never called directly (the build's _WIN32_WINNT keeps the headers from
// declaring them). A missing function is null, and every caller has a fallback for that. The
// package test checks the shipped binaries' import tables against packaging/allowed-imports.txt.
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

// The newer user32 functions for DPI that the program uses. Each is null where the system lacks it.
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

    GetDpiForWindowFn getDpiForWindow = nullptr;
    AdjustWindowRectExForDpiFn adjustWindowRectExForDpi = nullptr;
    GetThreadDpiAwarenessContextFn getThreadDpiAwarenessContext = nullptr;
    GetWindowDpiAwarenessContextFn getWindowDpiAwarenessContext = nullptr;
    SetThreadDpiAwarenessContextFn setThreadDpiAwarenessContext = nullptr;
    GetAwarenessFromDpiAwarenessContextFn getAwarenessFromDpiAwarenessContext = nullptr;
    SetProcessDpiAwarenessContextFn setProcessDpiAwarenessContext = nullptr;

    // The system's, looked up once.
    static const DynCalls& System() noexcept;
    // None of them: a system before Windows 10 1607, as tests hand it in.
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

}  // namespace orb::win32
