#pragma once
// Whether this tick should capture and why: the hotkey and the game's end screens.
#include <cstdint>
#include <optional>

#include "game/EndScreens.h"
#include "game/GameWindow.h"
#include "platform/Keyboard.h"
#include "settings/CaptureSettings.h"

namespace orb {

// A colour as GetPixel gives it (0x00BBGGRR), split into its channels.
struct RgbColor {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const RgbColor&) const = default;
};
RgbColor SplitColor(std::uint32_t color);

// True when the pixel at the fractions of the client size is within 10 per channel of (r, g, b).
bool MatchPixel(GameWindow& game, double xFraction, double yFraction, int r, int g, int b);

// True when all six points match, read in table order; the first mismatch ends the test.
bool MatchesSignature(GameWindow& game, const Signature& signature);

// An end-screen test: false without reading a pixel when the screen's check box is not checked.
bool IsEndScreen(GameWindow& game, const CaptureSettings& settings, const EndScreen& screen);

class TriggerDetector {
public:
    explicit TriggerDetector(IKeyboard& keyboard) : m_keyboard(keyboard) {}

    // The first trigger that fires: the hotkey, then the end screens in table order; nullopt
    // when none does. Later tests are not run once one fires.
    std::optional<Trigger> FindTrigger(GameWindow& game, const CaptureSettings& settings);

    // Reads the hotkey and remembers whether it is down: true once per press, so a key held
    // across ticks fires again only after a tick has seen it up.
    bool PollHotKey(const CaptureSettings& settings);
    bool KeyWasDown() const { return m_keyWasDown; }

private:
    IKeyboard& m_keyboard;
    bool m_keyWasDown = false;
};

}  // namespace orb
