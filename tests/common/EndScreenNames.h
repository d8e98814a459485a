#pragma once
// Test shorthands for the rows of the end-screen table, a trigger as the reason text the player
// sees in the file name, and the end screens' check boxes switched through the table.
#include <optional>
#include <string>

#include "game/EndScreens.h"
#include "settings/SettingsFields.h"

namespace orb::testing {

inline const Signature& kTimeUpSignature = FindEndScreen(Trigger::TimeUp)->points;
inline const Signature& kGameSetSignature = FindEndScreen(Trigger::GameSet)->points;
inline const Signature& kSurvivalSignature = FindEndScreen(Trigger::Survival)->points;

inline std::optional<std::string> ReasonOf(std::optional<Trigger> trigger) {
    if (!trigger) return std::nullopt;
    return std::string(ReasonText(*trigger));
}

// Sets the check box of one end screen to `state`, found through the end-screen table.
inline void SetEndScreen(CaptureSettings& settings, Trigger screen, CheckState state) {
    const auto row = static_cast<std::size_t>(FindEndScreen(screen) - kEndScreens.data());
    kSettingFields[static_cast<std::size_t>(kEndScreenSwitchFields[row])].number(settings) = state;
}

// Sets every end screen's check box to `state`, walking the end-screen table: a new screen is
// switched too, without naming its box here.
inline void SetEveryEndScreen(CaptureSettings& settings, CheckState state) {
    for (const int field : kEndScreenSwitchFields)
        kSettingFields[static_cast<std::size_t>(field)].number(settings) = state;
}

// Only this end screen's check box on.
inline void CheckOnly(CaptureSettings& settings, Trigger screen) {
    SetEveryEndScreen(settings, 0);
    SetEndScreen(settings, screen, 1);
}

}  // namespace orb::testing
