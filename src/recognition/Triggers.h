#pragma once
// Whether this tick should capture and why: the hotkey and the three end-screen signatures.
#include <cstdint>
#include <optional>
#include <string>

#include "capture/CaptureTick.h"
#include "platform/Platform.h"
#include "recognition/Signatures.h"
#include "settings/CaptureSettings.h"

namespace orb {

// The reason texts of the end screens (the hotkey's is kManualReason). They start the file name.
inline constexpr const char kTimeUpReason[] = "TimeUp";
inline constexpr const char kGameSetReason[] = "GameSet";
inline constexpr const char kSurvivalReason[] = "生存";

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

// The end-screen tests: false without reading a pixel when their check box is not checked.
bool IsTimeUp(GameWindow& game, const CaptureSettings& settings);
bool IsGameSet(GameWindow& game, const CaptureSettings& settings);
bool IsSurvival(GameWindow& game, const CaptureSettings& settings);

class TriggerDetector {
public:
    explicit TriggerDetector(IKeyboard& keyboard) : m_keyboard(keyboard) {}

    // The reason text of the first trigger that fires (hotkey, TimeUp, GameSet, survival), or nullopt.
    std::optional<std::string> FindTrigger(GameWindow& game, const CaptureSettings& settings);

    // Fires once per press: a key held across ticks fires again only after a tick has seen it up.
    bool IsHotKeyPressed(const CaptureSettings& settings);
    bool KeyWasDown() const { return m_keyWasDown; }

private:
    IKeyboard& m_keyboard;
    bool m_keyWasDown = false;
};

}  // namespace orb
