#pragma once
// Test shorthands for the rows of the end-screen table, and a trigger as the reason text the
// player sees in the file name.
#include <optional>
#include <string>

#include "game/EndScreens.h"

namespace orb::testing_support {

inline const Signature& kTimeUpSignature = FindEndScreen(Trigger::TimeUp)->points;
inline const Signature& kGameSetSignature = FindEndScreen(Trigger::GameSet)->points;
inline const Signature& kSurvivalSignature = FindEndScreen(Trigger::Survival)->points;

inline std::optional<std::string> ReasonOf(std::optional<Trigger> trigger) {
    if (!trigger) return std::nullopt;
    return std::string(ReasonText(*trigger));
}

}  // namespace orb::testing_support
