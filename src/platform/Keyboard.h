#pragma once
// The keyboard, polled for the hotkey.
#include <cstdint>

namespace orb {

class IKeyboard {
public:
    virtual ~IKeyboard() = default;
    // The asynchronous key state: 0 when the key is up and was not pressed since the last query.
    virtual std::uint16_t GetAsyncKeyState(int virtualKey) = 0;
};

}  // namespace orb
