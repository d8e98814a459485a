#include "platform/win32/WinDynCalls.h"

#include <cwchar>

#include "shared/win32/Handles.h"

namespace orb::win32 {

LibrarySearch NarrowLibrarySearch(DynCalls::SetDefaultDllDirectoriesFn setDefaultDllDirectories,
                                  SetDllDirectoryFn setDllDirectory) noexcept {
    if (setDefaultDllDirectories != nullptr && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        return LibrarySearch::SystemFolderOnly;
    return setDllDirectory(L"") ? LibrarySearch::WithoutWorkingDirectory : LibrarySearch::Unchanged;
}

int DpiOfWindow(HWND window, const DynCalls& calls) noexcept {
    if (window == nullptr) return USER_DEFAULT_SCREEN_DPI;
    if (calls.GetDpiForWindow != nullptr) {
        const UINT dpi = calls.GetDpiForWindow(window);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    WindowDcGuard dc(window);
    const int dpi = dc ? ::GetDeviceCaps(dc.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

bool AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi, const DynCalls& calls) noexcept {
    if (calls.AdjustWindowRectExForDpi != nullptr && dpi > 0 &&
        calls.AdjustWindowRectExForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        return true;
    return ::AdjustWindowRectEx(&rect, style, FALSE, exStyle) != FALSE;
}

ProcessDpiAwareness EnsureProcessDpiAware(const DynCalls& calls) noexcept {
    if (calls.GetThreadDpiAwarenessContext != nullptr && calls.GetAwarenessFromDpiAwarenessContext != nullptr) {
        if (calls.GetAwarenessFromDpiAwarenessContext(calls.GetThreadDpiAwarenessContext()) != DPI_AWARENESS_UNAWARE)
            return ProcessDpiAwareness::AlreadyAware;
        if (calls.SetProcessDpiAwarenessContext != nullptr &&
            (calls.SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ||
             calls.SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)))
            return ProcessDpiAwareness::MadePerMonitorAware;
    } else if (::IsProcessDPIAware()) {
        return ProcessDpiAwareness::AlreadyAware;
    }
    return ::SetProcessDPIAware() ? ProcessDpiAwareness::MadeSystemAware : ProcessDpiAwareness::Unaware;
}

}  // namespace orb::win32
