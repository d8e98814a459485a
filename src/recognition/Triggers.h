#pragma once
// Whether this tick should capture and why: the hotkey and the game's end screens.
#include <cstdint>
#include <optional>

#include "game/EndScreens.h"
#include "game/GameWindow.h"
#include "platform/Image.h"
#include "platform/Keyboard.h"
#include "settings/CaptureSettings.h"

namespace orb {

// The colour of a pixel that cannot be read (as the system's pixel query gives it).
inline constexpr std::uint32_t kInvalidColor = 0xFFFFFFFFu;

// The colour at (x, y) of a copied client area, as the system's pixel query on the window would
// give it: 0x00BBGGRR, or kInvalidColor outside the picture (or for an empty one).
std::uint32_t ColorAt(const ImageView& frame, int x, int y);

// A colour as 0x00BBGGRR, split into its channels.
struct RgbColor {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const RgbColor&) const = default;
};
RgbColor SplitColor(std::uint32_t color);

// True when the pixel of `frame` (a copy of the whole client area) at the fractions of its size
// is within kColorTolerance per channel of (r, g, b).
bool MatchPixel(const ImageView& frame, double xFraction, double yFraction, int r, int g, int b);

// True when every point of the signature matches, in table order; the first mismatch ends it.
bool MatchesSignature(const ImageView& frame, const Signature& signature);

// An end-screen test on this tick's frame of the game. Its check box is looked at first: an
// unchecked screen asks for no frame.
bool IsEndScreen(GameWindow& game, const CaptureSettings& settings, const EndScreen& screen);

class TriggerDetector {
public:
    explicit TriggerDetector(IKeyboard& keyboard) : m_keyboard(keyboard) {}

    // The first trigger that fires: the hotkey, then the end screens in table order; nullopt
    // when none does. Later tests are not run once one fires. The end screens look at the
    // game's frame of this tick (GameWindow::Frame), which the shot then uses too.
    std::optional<Trigger> FindTrigger(GameWindow& game, const CaptureSettings& settings);

    // Reads the hotkey and remembers whether it is down: true once per press, so a key held
    // across ticks fires again only after a tick has seen it up.
    bool PollHotKey(const CaptureSettings& settings);

private:
    IKeyboard& m_keyboard;
    bool m_keyWasDown = false;
};

}  // namespace orb
