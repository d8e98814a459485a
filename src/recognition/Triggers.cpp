#include "recognition/Triggers.h"

#include "game/HotKey.h"
#include "recognition/PixelMatch.h"
#include "settings/SettingsFields.h"

namespace orb {

bool ShowsEndScreen(const GameCopy& copy, const EndScreen& screen) { return MatchesSignature(copy, screen.points); }

bool IsEndScreen(IGameLook& look, const CaptureSettings& settings, const EndScreen& screen) {
    if (!IsChecked(EndScreenSwitch(settings, screen))) return false;
    return ShowsEndScreen(look.Box(), screen);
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

std::optional<Trigger> TriggerDetector::FindTrigger(IGameLook& look, const CaptureSettings& settings) {
    if (PollHotKey(settings)) return Trigger::HotKey;
    for (const EndScreen& screen : kEndScreens) {
        if (IsEndScreen(look, settings, screen)) return screen.trigger;
    }
    return std::nullopt;
}

}  // namespace orb
