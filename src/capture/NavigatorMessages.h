#pragma once
// Every message the navigator line can show, once: its text and kind (texts/), the group the
// players' guide lists it in, and how a tick that shows it ends. The settings check's messages
// come from its problem table and the idle remarks from theirs, so a row added there is a row
// here. The tests walk this table: the guide's list of texts, the tick's outcomes.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "capture/SettingsCheck.h"
#include "capture/TickOutcome.h"
#include "texts/IdleRemarks.h"
#include "texts/Messages.h"

namespace orb {

// In the order the guide lists them.
enum class MessageGroup { Shots, SettingsCheck, Game, Profiles, IdleRemarks };
inline constexpr std::size_t kMessageGroupCount = 5;

struct NavigatorMessage {
    Message message;
    MessageGroup group;
    // How a tick that shows it ends; none for a message only the profile buttons show.
    std::optional<TickOutcome> outcome;
};

// The messages of the tick's own steps and of the profile buttons; the others join them below.
inline constexpr auto kStepMessages = std::to_array<NavigatorMessage>({
    {msg::kShotOk, MessageGroup::Shots, TickOutcome::Captured},
    {msg::kShotFailed, MessageGroup::Shots, TickOutcome::WriteFailed},
    {msg::kEditingSettings, MessageGroup::Game, TickOutcome::SettingsEditing},
    {msg::kNoGame, MessageGroup::Game, TickOutcome::NoGame},
    {msg::kNoScreen, MessageGroup::Game, TickOutcome::NoScreen},
    {msg::kProfileSaveFailed, MessageGroup::Profiles, std::nullopt},
    {msg::kProfileUnwritableText, MessageGroup::Profiles, std::nullopt},
    {msg::kProfileBroken, MessageGroup::Profiles, std::nullopt},
    {msg::kProfileUnreadable, MessageGroup::Profiles, std::nullopt},
});

// All of them, group by group in the guide's order, each group in its table's order.
inline constexpr auto kNavigatorMessages = [] {
    std::array<NavigatorMessage, kStepMessages.size() + kSettingsProblems.size() + kIdleRemarks.size()> all{};
    std::size_t n = 0;
    for (std::size_t g = 0; g < kMessageGroupCount; ++g) {
        const auto group = static_cast<MessageGroup>(g);
        for (const NavigatorMessage& row : kStepMessages)
            if (row.group == group) all[n++] = row;
        if (group == MessageGroup::SettingsCheck)
            for (const SettingsProblemDef& def : kSettingsProblems)
                all[n++] = {def.message, group, TickOutcome::CheckFailed};
        if (group == MessageGroup::IdleRemarks)
            for (const IdleRemark& remark : kIdleRemarks) all[n++] = {remark.AsMessage(), group, TickOutcome::Idle};
    }
    if (n != all.size()) throw "a row of kStepMessages belongs to no group";  // fails to compile
    return all;
}();

// The row of a text the line shows; nullptr for a text that is no message.
constexpr const NavigatorMessage* FindNavigatorMessage(std::string_view text) {
    for (const NavigatorMessage& row : kNavigatorMessages)
        if (text == row.message.text) return &row;
    return nullptr;
}

}  // namespace orb
