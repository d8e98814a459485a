#pragma once
// Reading another program's window in that window's own DPI coordinates. A DPI-unaware game on a
// scaled display is stretched by the system; a DPI-aware caller is then told its client size in
// physical pixels while its device context holds the unscaled picture. With the thread's
// awareness set to the game window's for the reads, the size and the pixels agree.
#include <windows.h>

#include "platform/win32/WinDynCalls.h"
#include "shared/win32/Handles.h"

namespace orb::win32 {

// Sets the calling thread's DPI awareness to that of `window` for the guard's lifetime, then puts
// the previous awareness back. Does nothing when the functions are missing (before Windows 10
// 1607: every read is made as before) or the window's awareness cannot be read (a window
// destroyed meanwhile). Guards of one thread end in the reverse order of their start, as local
// variables do.
// The thread's awareness before a change, and the function that puts it back. The handle is that
// earlier awareness.
struct ThreadDpiAwareness {
    using Pointer = DPI_AWARENESS_CONTEXT;
    DynCalls::SetThreadDpiAwarenessContextFn set = nullptr;
    DPI_AWARENESS_CONTEXT previous = nullptr;  // null when nothing was changed
    bool Valid() const noexcept { return previous != nullptr; }
    void Close() const noexcept { set(previous); }
    Pointer Handle() const noexcept { return previous; }
};

class ThreadDpiAwarenessGuard : public UniqueAny<StorageTraits<ThreadDpiAwareness>> {
public:
    ThreadDpiAwarenessGuard() noexcept = default;
    explicit ThreadDpiAwarenessGuard(HWND window, const DynCalls& calls = DynCalls::System()) noexcept
        : UniqueAny(SetToWindows(window, calls)) {}

    // True while the thread runs in the window's awareness because of this guard.
    bool Active() const noexcept { return static_cast<bool>(*this); }

private:
    static ThreadDpiAwareness SetToWindows(HWND window, const DynCalls& calls) noexcept {
        const auto set = calls.SetThreadDpiAwarenessContext;
        if (set == nullptr || calls.GetWindowDpiAwarenessContext == nullptr || window == nullptr) return {};
        const DPI_AWARENESS_CONTEXT windowContext = calls.GetWindowDpiAwarenessContext(window);
        if (windowContext == nullptr) return {};
        return {set, set(windowContext)};  // null when refused: nothing to put back
    }
};

}  // namespace orb::win32
