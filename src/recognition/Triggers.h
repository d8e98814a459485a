#pragma once
// Whether this tick should capture and why: the hotkey and the game's end screens.
#include <optional>

#include "game/EndScreens.h"
#include "game/GameWindow.h"
#include "platform/Keyboard.h"
#include "recognition/GameLook.h"
#include "settings/CaptureSettings.h"

namespace orb {

// True when every sample point of the screen matches in `copy`, which must hold them all (the
// sample box, or the whole client area).
bool ShowsEndScreen(const GameCopy& copy, const EndScreen& screen);

// An end-screen test on this tick's look at the game. Its check box is looked at first: an
// unchecked screen asks for no copy.
bool IsEndScreen(IGameLook& look, const CaptureSettings& settings, const EndScreen& screen);

class TriggerDetector {
public:
    explicit TriggerDetector(IKeyboard& keyboard) : m_keyboard(keyboard) {}

    // The first trigger that fires: the hotkey, then the end screens in table order; nullopt
    // when none does. Later tests are not run once one fires. The end screens are read from the
    // look's copy of the sample box: one copy for all of them.
    std::optional<Trigger> FindTrigger(IGameLook& look, const CaptureSettings& settings);

    // Reads the hotkey and remembers whether it is down: true once per press, so a key held
    // across ticks fires again only after a tick has seen it up.
    bool PollHotKey(const CaptureSettings& settings);

private:
    IKeyboard& m_keyboard;
    bool m_keyWasDown = false;
};

}  // namespace orb
