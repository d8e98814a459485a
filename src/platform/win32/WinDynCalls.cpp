#include "platform/win32/WinDynCalls.h"

#include <cwchar>

#include "shared/win32/Handles.h"

namespace orb::win32 {
namespace {

DynCalls LookUp() noexcept {
    constexpr wchar_t kUser32[] = L"user32.dll";
    DynCalls calls;
    calls.getDpiForWindow = LookUpSystemFunction<DynCalls::GetDpiForWindowFn>(kUser32, "GetDpiForWindow");
    calls.adjustWindowRectExForDpi =
        LookUpSystemFunction<DynCalls::AdjustWindowRectExForDpiFn>(kUser32, "AdjustWindowRectExForDpi");
    calls.getThreadDpiAwarenessContext =
        LookUpSystemFunction<DynCalls::GetThreadDpiAwarenessContextFn>(kUser32, "GetThreadDpiAwarenessContext");
    calls.getWindowDpiAwarenessContext =
        LookUpSystemFunction<DynCalls::GetWindowDpiAwarenessContextFn>(kUser32, "GetWindowDpiAwarenessContext");
    calls.setThreadDpiAwarenessContext =
        LookUpSystemFunction<DynCalls::SetThreadDpiAwarenessContextFn>(kUser32, "SetThreadDpiAwarenessContext");
    calls.getAwarenessFromDpiAwarenessContext = LookUpSystemFunction<DynCalls::GetAwarenessFromDpiAwarenessContextFn>(
        kUser32, "GetAwarenessFromDpiAwarenessContext");
    calls.setProcessDpiAwarenessContext =
        LookUpSystemFunction<DynCalls::SetProcessDpiAwarenessContextFn>(kUser32, "SetProcessDpiAwarenessContext");
    calls.setDefaultDllDirectories = SystemSetDefaultDllDirectories();
    // After the kernel32 lookup: how winmm.dll is loaded depends on it.
    calls.timeGetTime = LookUpFunction<DynCalls::TimeGetTimeFn>(LoadSystemLibrary(L"winmm.dll", calls), "timeGetTime");
    return calls;
}

}  // namespace

const DynCalls& DynCalls::System() noexcept {
    static const DynCalls calls = LookUp();
    return calls;
}

const DynCalls& DynCalls::Missing() noexcept {
    static const DynCalls none;
    return none;
}

DynCalls::SetDefaultDllDirectoriesFn SystemSetDefaultDllDirectories() noexcept {
    return LookUpSystemFunction<DynCalls::SetDefaultDllDirectoriesFn>(L"kernel32.dll", "SetDefaultDllDirectories");
}

LibrarySearch NarrowLibrarySearch(DynCalls::SetDefaultDllDirectoriesFn setDefaultDllDirectories) noexcept {
    if (setDefaultDllDirectories != nullptr && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        return LibrarySearch::SystemFolderOnly;
    return ::SetDllDirectoryW(L"") ? LibrarySearch::WithoutWorkingDirectory : LibrarySearch::Unchanged;
}

DWORD FullPathLoadFlags(const DynCalls& calls) noexcept {
    return calls.setDefaultDllDirectories != nullptr ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32
                                                     : LOAD_WITH_ALTERED_SEARCH_PATH;
}

HMODULE LoadSystemLibrary(const wchar_t* name, const DynCalls& calls) noexcept {
    wchar_t path[MAX_PATH];
    const UINT folderLength = ::GetSystemDirectoryW(path, MAX_PATH);
    const std::size_t nameLength = std::wcslen(name);
    if (folderLength == 0 || folderLength + 1 + nameLength >= MAX_PATH) return nullptr;
    path[folderLength] = L'\\';
    std::wmemcpy(path + folderLength + 1, name, nameLength + 1);
    return ::LoadLibraryExW(path, nullptr, FullPathLoadFlags(calls));
}

int DpiOfWindow(HWND window, const DynCalls& calls) noexcept {
    if (window == nullptr) return USER_DEFAULT_SCREEN_DPI;
    if (calls.getDpiForWindow != nullptr) {
        const UINT dpi = calls.getDpiForWindow(window);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    WindowDcGuard dc(window);
    const int dpi = dc ? ::GetDeviceCaps(dc.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

bool AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi, const DynCalls& calls) noexcept {
    if (calls.adjustWindowRectExForDpi != nullptr && dpi > 0 &&
        calls.adjustWindowRectExForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        return true;
    return ::AdjustWindowRectEx(&rect, style, FALSE, exStyle) != FALSE;
}

ProcessDpiAwareness EnsureProcessDpiAware(const DynCalls& calls) noexcept {
    if (calls.getThreadDpiAwarenessContext != nullptr && calls.getAwarenessFromDpiAwarenessContext != nullptr) {
        if (calls.getAwarenessFromDpiAwarenessContext(calls.getThreadDpiAwarenessContext()) != DPI_AWARENESS_UNAWARE)
            return ProcessDpiAwareness::AlreadyAware;
        if (calls.setProcessDpiAwarenessContext != nullptr &&
            (calls.setProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ||
             calls.setProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)))
            return ProcessDpiAwareness::MadePerMonitorAware;
    } else if (::IsProcessDPIAware()) {
        return ProcessDpiAwareness::AlreadyAware;
    }
    return ::SetProcessDPIAware() ? ProcessDpiAwareness::MadeSystemAware : ProcessDpiAwareness::Unaware;
}

}  // namespace orb::win32
