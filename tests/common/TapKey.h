#pragma once
// A key pressed and released through SendInput, as a player taps it (GetAsyncKeyState sees it
// in this Wine prefix).
#include <windows.h>

namespace orb::testing {

inline void TapKey(WORD virtualKey) {
    INPUT inputs[2]{};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = virtualKey;
    inputs[1].type = INPUT_KEYBOARD;
    inputs[1].ki.wVk = virtualKey;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

}  // namespace orb::testing
