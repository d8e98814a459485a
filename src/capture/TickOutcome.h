#pragma once
// How a capture tick ended: for tests, the endurance run and the benchmarks; the navigator line
// says the same to the player (capture/NavigatorMessages.h pairs each message with its outcome).
#include <array>
#include <cstddef>

namespace orb {

enum class TickOutcome {
    SettingsEditing,  // the main window was in front
    NoGame,
    CheckFailed,
    NoScreen,         // no device context; or, for a shot, a game minimized or reading pure black
    Idle,             // no trigger, or an end screen no longer seen in the copy for its shot
    AlreadyCaptured,  // a trigger, but this appearance was already saved
    Captured,
    WriteFailed,
};

// The outcome's name in reports; nullptr for a value that is none of them. The compiler holds the
// switch to every value.
constexpr const char* TickOutcomeName(TickOutcome outcome) {
    switch (outcome) {
        case TickOutcome::SettingsEditing: return "SettingsEditing";
        case TickOutcome::NoGame: return "NoGame";
        case TickOutcome::CheckFailed: return "CheckFailed";
        case TickOutcome::NoScreen: return "NoScreen";
        case TickOutcome::Idle: return "Idle";
        case TickOutcome::AlreadyCaptured: return "AlreadyCaptured";
        case TickOutcome::Captured: return "Captured";
        case TickOutcome::WriteFailed: return "WriteFailed";
    }
    return nullptr;
}

// Every outcome, in the enumeration's order, for whatever counts ticks by how they ended.
inline constexpr auto kTickOutcomes = [] {
    std::array<TickOutcome, 8> all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<TickOutcome>(i);
    return all;
}();
// A value added to the enumeration gets its name in the switch above (the compiler asks for it);
// this then fails until the list's length counts it too.
static_assert(TickOutcomeName(static_cast<TickOutcome>(kTickOutcomes.size())) == nullptr &&
                  TickOutcomeName(kTickOutcomes.back()) != nullptr,
              "kTickOutcomes holds every TickOutcome");

}  // namespace orb
