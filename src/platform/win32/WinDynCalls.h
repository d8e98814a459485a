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

// One list per DLL, one row per function: X(name, result type, parameter list). Each row gives
// DynCalls a member of that name and type (null where the system lacks the function) and its
// lookup in DynCalls::System(); nothing else names the function.
#define ORB_USER32_DYN_CALLS(X)                                                     \
    /* Windows 10 1607 */                                                           \
    X(GetDpiForWindow, UINT, (HWND))                                                \
    X(AdjustWindowRectExForDpi, BOOL, (LPRECT, DWORD, BOOL, DWORD, UINT))           \
    X(GetThreadDpiAwarenessContext, DPI_AWARENESS_CONTEXT, ())                      \
    X(GetWindowDpiAwarenessContext, DPI_AWARENESS_CONTEXT, (HWND))                  \
    X(SetThreadDpiAwarenessContext, DPI_AWARENESS_CONTEXT, (DPI_AWARENESS_CONTEXT)) \
    X(GetAwarenessFromDpiAwarenessContext, DPI_AWARENESS, (DPI_AWARENESS_CONTEXT))  \
    /* Windows 10 1703 */                                                           \
    X(SetProcessDpiAwarenessContext, BOOL, (DPI_AWARENESS_CONTEXT))

// The DLLs the lists above come from, each a system DLL every process with windows has loaded.
#define ORB_DYN_CALL_DLLS(X) X(L"user32.dll", ORB_USER32_DYN_CALLS)

struct DynCalls {
#define ORB_DYN_CALL_MEMBER(name, result, parameters) \
    using name##Fn = result(WINAPI*) parameters;      \
    name##Fn name = nullptr;
#define ORB_DYN_CALL_DLL_MEMBERS(dll, list) list(ORB_DYN_CALL_MEMBER)
    ORB_DYN_CALL_DLLS(ORB_DYN_CALL_DLL_MEMBERS)
#undef ORB_DYN_CALL_DLL_MEMBERS
#undef ORB_DYN_CALL_MEMBER

    // The system's, looked up once.
    static const DynCalls& System() noexcept {
        static const DynCalls calls = LookUp();
        return calls;
    }
    // None of them: a system before Windows 10 1607, as tests hand it in.
    static const DynCalls& Missing() noexcept {
        static const DynCalls none;
        return none;
    }

private:
    static DynCalls LookUp() noexcept {
        DynCalls calls;
#define ORB_DYN_CALL_LOOKUP(name, result, parameters) calls.name = LookUpFunction<name##Fn>(module, #name);
#define ORB_DYN_CALL_DLL_LOOKUPS(dll, list)             \
    {                                                   \
        const HMODULE module = ::GetModuleHandleW(dll); \
        list(ORB_DYN_CALL_LOOKUP)                       \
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

}  // namespace orb::win32
