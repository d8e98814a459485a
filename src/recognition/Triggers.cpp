#include "recognition/Triggers.h"

#include <cstdlib>

#include "game/HotKey.h"
#include "game/ReferenceFrame.h"
#include "game/WholeNumber.h"
#include "settings/SettingsFields.h"

namespace orb {
namespace {

bool Near(int expected, int actual) { return std::abs(expected - actual) <= kColorTolerance; }

}  // namespace

RgbColor SplitColor(std::uint32_t color) {
    // The colour is taken as the system's signed 32-bit colour value and divided with truncation
    // toward zero. A real colour 0x00BBGGRR is positive and splits into its bytes; the invalid
    // colour (-1) splits into red 255, green 0, blue 0, which is close to no sample point.
    const std::int32_t c = static_cast<std::int32_t>(color);
    return RgbColor{static_cast<int>(c & 255), static_cast<int>((c / 256) & 255), static_cast<int>((c / 65536) & 255)};
}

std::uint32_t ColorAt(const ImageView& frame, int x, int y) {
    if (frame.Empty() || x < 0 || y < 0 || x >= frame.width || y >= frame.height) return kInvalidColor;
    const Bgra p = frame.At(x, y);
    return static_cast<std::uint32_t>(p.r) | (static_cast<std::uint32_t>(p.g) << 8) |
           (static_cast<std::uint32_t>(p.b) << 16);
}

bool MatchPixel(const ImageView& frame, double xFraction, double yFraction, int r, int g, int b) {
    // The frame is the whole client area, so its size is the client size.
    const int x = WholeNumber(static_cast<double>(frame.width) * xFraction);
    const int y = WholeNumber(static_cast<double>(frame.height) * yFraction);
    const RgbColor c = SplitColor(ColorAt(frame, x, y));
    return Near(r, c.r) && Near(g, c.g) && Near(b, c.b);
}

bool MatchesSignature(const ImageView& frame, const Signature& signature) {
    for (const SamplePoint& p : signature) {
        if (!MatchPixel(frame, ReferenceFrame::XFraction(p.x), ReferenceFrame::YFraction(p.y), p.r, p.g, p.b))
            return false;
    }
    return true;
}

bool IsEndScreen(GameWindow& game, const CaptureSettings& settings, const EndScreen& screen) {
    if (!IsChecked(EndScreenSwitch(settings, screen))) return false;
    return MatchesSignature(game.Frame(), screen.points);
}

bool TriggerDetector::PollHotKey(const CaptureSettings& settings) {
    if (!IsChecked(settings.chkKey)) return false;
    // Anything but a hotkey letter in the key box is no hotkey: nothing is queried and the key
    // state is kept.
    if (settings.cmbKey.empty()) return false;
    const char letter = settings.cmbKey.front();
    if (!IsHotKeyLetter(letter)) return false;

    if (m_keyboard.GetAsyncKeyState(letter) == 0) {
        m_keyWasDown = false;
        return false;
    }
    if (m_keyWasDown) return false;
    m_keyWasDown = true;
    return true;
}

std::optional<Trigger> TriggerDetector::FindTrigger(GameWindow& game, const CaptureSettings& settings) {
    if (PollHotKey(settings)) return Trigger::HotKey;
    for (const EndScreen& screen : kEndScreens) {
        if (IsEndScreen(game, settings, screen)) return screen.trigger;
    }
    return std::nullopt;
}

}  // namespace orb
