#pragma once
// Reading another program's window in that window's own DPI coordinates. A DPI-unaware game on a
// scaled display is stretched by the system; a DPI-aware caller is then told its client size in
// physical pixels while its device context holds the unscaled picture. With the thread's
// awareness set to the game window's for the reads, the size and the pixels agree.
#include <windows.h>

#include <utility>

#include "platform/win32/WinDynCalls.h"

namespace orb::win32 {

// Sets the calling thread's DPI awareness to that of `window` for the guard's lifetime, then puts
// the previous awareness back. Does nothing when the functions are missing (before Windows 10
// 1607: every read is made as before) or the window's awareness cannot be read (a window
// destroyed meanwhile). Guards of one thread end in the reverse order of their start, as local
// variables do.
class ThreadDpiAwarenessGuard {
public:
    ThreadDpiAwarenessGuard() noexcept = default;
    explicit ThreadDpiAwarenessGuard(HWND window, const DynCalls& calls = DynCalls::System()) noexcept
        : m_set(calls.SetThreadDpiAwarenessContext) {
        if (m_set == nullptr || calls.GetWindowDpiAwarenessContext == nullptr || window == nullptr) return;
        const DPI_AWARENESS_CONTEXT windowContext = calls.GetWindowDpiAwarenessContext(window);
        if (windowContext == nullptr) return;
        m_previous = m_set(windowContext);  // null when refused: nothing to put back
    }
    ~ThreadDpiAwarenessGuard() { Reset(); }
    ThreadDpiAwarenessGuard(ThreadDpiAwarenessGuard&& other) noexcept
        : m_set(other.m_set), m_previous(std::exchange(other.m_previous, nullptr)) {}
    ThreadDpiAwarenessGuard& operator=(ThreadDpiAwarenessGuard&& other) noexcept {
        if (this != &other) {
            Reset();
            m_set = other.m_set;
            m_previous = std::exchange(other.m_previous, nullptr);
        }
        return *this;
    }
    ThreadDpiAwarenessGuard(const ThreadDpiAwarenessGuard&) = delete;
    ThreadDpiAwarenessGuard& operator=(const ThreadDpiAwarenessGuard&) = delete;

    // True while the thread runs in the window's awareness because of this guard.
    bool Active() const noexcept { return m_previous != nullptr; }
    // Puts the previous awareness back now.
    void Reset() noexcept {
        if (m_previous != nullptr) m_set(std::exchange(m_previous, nullptr));
    }

private:
    DynCalls::SetThreadDpiAwarenessContextFn m_set = nullptr;
    DPI_AWARENESS_CONTEXT m_previous = nullptr;
};

}  // namespace orb::win32
