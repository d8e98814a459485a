#pragma once
// Reading another program's window in that window's own DPI coordinates. A DPI-unaware game on a
// scaled display is stretched by the system; a DPI-aware caller is then told its client size in
// physical pixels while its device context holds the unscaled picture. With the thread's
// awareness set to the game window's for the reads, the size and the pixels agree.
#include <windows.h>

#include <utility>

namespace orb::win32 {

// The user32 functions for per-thread DPI awareness (Windows 10 1607 and later), looked up at
// run time: on a system without them both are null and every read is made as before.
struct DpiAwarenessFunctions {
    using GetWindowContext = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
    using SetThreadContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);

    GetWindowContext getWindowDpiAwarenessContext = nullptr;
    SetThreadContext setThreadDpiAwarenessContext = nullptr;

    bool Available() const noexcept {
        return getWindowDpiAwarenessContext != nullptr && setThreadDpiAwarenessContext != nullptr;
    }
    // The system's, looked up once.
    static const DpiAwarenessFunctions& System() noexcept;
};

// Sets the calling thread's DPI awareness to that of `window` for the guard's lifetime, then puts
// the previous awareness back. Does nothing when the functions are missing or the window's
// awareness cannot be read (a window destroyed meanwhile). Guards of one thread end in the reverse
// order of their start, as local variables do.
class ThreadDpiAwarenessGuard {
public:
    ThreadDpiAwarenessGuard() noexcept = default;
    explicit ThreadDpiAwarenessGuard(HWND window,
                                     const DpiAwarenessFunctions& functions = DpiAwarenessFunctions::System()) noexcept
        : m_set(functions.setThreadDpiAwarenessContext) {
        if (!functions.Available() || window == nullptr) return;
        const DPI_AWARENESS_CONTEXT windowContext = functions.getWindowDpiAwarenessContext(window);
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
    DpiAwarenessFunctions::SetThreadContext m_set = nullptr;
    DPI_AWARENESS_CONTEXT m_previous = nullptr;
};

}  // namespace orb::win32
