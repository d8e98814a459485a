#pragma once
// The test thread's own windows served, and a window brought to the front.
#include <windows.h>

#include <chrono>

#include "WaitUntil.h"

namespace orb::testing {

// Handles every waiting message of this thread (a WM_QUIT left by a closed main window too).
inline void PumpMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// Brings a window to the front and waits until the system says it is there, asking again while it
// is not: under Wine a window of another process comes to the front a moment after the call, and
// a request may be refused while another window is being activated. The thread's own windows are
// served meanwhile. False when it has not come within five seconds.
inline bool BringToFront(HWND window) {
    WaitUntil(
        [&] {
            PumpMessages();
            if (::GetForegroundWindow() == window) return true;
            ::SetForegroundWindow(window);
            return ::GetForegroundWindow() == window;
        },
        std::chrono::seconds(5));
    PumpMessages();
    return ::GetForegroundWindow() == window;
}

}  // namespace orb::testing
