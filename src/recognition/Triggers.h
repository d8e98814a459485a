#pragma once
// Whether this tick should capture and why: the hotkey and the three end-screen signatures.
#include <optional>
#include <string>

#include "capture/CaptureTick.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"

namespace orb {

// True when the pixel at the fractions of the client size is within 10 per channel of (r, g, b).
bool MatchPixel(GameWindow& game, double xFraction, double yFraction, int r, int g, int b);

class TriggerDetector {
public:
    explicit TriggerDetector(IKeyboard& keyboard) : m_keyboard(keyboard) {}

    // The reason text of the first trigger that fires (hotkey, TimeUp, GameSet, survival), or nullopt.
    std::optional<std::string> FindTrigger(GameWindow& game, const CaptureSettings& settings);

    bool IsHotKeyPressed(const CaptureSettings& settings);
    bool KeyWasDown() const { return m_keyWasDown; }

private:
    IKeyboard& m_keyboard;
    bool m_keyWasDown = false;
};

}  // namespace orb
