#pragma once
// The settings fields, described once: their names (those of the controls that hold them), their
// kinds and how to reach them in the record. The order is the order of a profile file's lines
// after the magic line. The profile writer and reader, reading the window's controls and putting
// a loaded profile into them all walk this table.
#include <array>
#include <cstdint>
#include <string_view>

#include "game/EndScreens.h"
#include "game/HotKey.h"
#include "settings/CaptureSettings.h"

namespace orb {

enum class FieldKind {
    Check,   // a check box: 0, 1 or 2
    Choice,  // an option group: the index of the selected button, 0 to choiceCount - 1
    Text,    // a text box or a combo box: the text as typed
};

struct SettingField {
    const char* name;  // the control's name; an option group's buttons are name(0), name(1), ...
    FieldKind kind;
    int choiceCount;                            // Choice: the buttons of the group
    std::int16_t& (*number)(CaptureSettings&);  // Check and Choice
    std::string& (*text)(CaptureSettings&);     // Text
    bool (*validText)(std::string_view);        // Text: what a profile may hold; nullptr: anything
};

namespace fields {

template <auto Member>
constexpr std::int16_t& Number(CaptureSettings& s) {
    return s.*Member;
}
template <auto Member>
constexpr std::string& Text(CaptureSettings& s) {
    return s.*Member;
}
template <std::size_t Slot>
constexpr std::int16_t& Mosaic(CaptureSettings& s) {
    return s.chkMosaic[Slot];
}

constexpr SettingField Check(const char* name, std::int16_t& (*get)(CaptureSettings&)) {
    return {name, FieldKind::Check, 0, get, nullptr, nullptr};
}
constexpr SettingField Choice(const char* name, int count, std::int16_t& (*get)(CaptureSettings&)) {
    return {name, FieldKind::Choice, count, get, nullptr, nullptr};
}
constexpr SettingField Text(const char* name, std::string& (*get)(CaptureSettings&),
                            bool (*valid)(std::string_view) = nullptr) {
    return {name, FieldKind::Text, 0, nullptr, get, valid};
}

}  // namespace fields

inline constexpr auto kSettingFields = std::to_array<SettingField>({
    fields::Check("chkTimeUp", fields::Number<&CaptureSettings::chkTimeUp>),
    fields::Check("chkGameSet", fields::Number<&CaptureSettings::chkGameSet>),
    fields::Check("chkSurvival", fields::Number<&CaptureSettings::chkSurvival>),
    fields::Check("chkKey", fields::Number<&CaptureSettings::chkKey>),
    fields::Text("cmbKey", fields::Text<&CaptureSettings::cmbKey>, IsHotKeyLetter),
    fields::Choice("optSize", kSizeModeCount, fields::Number<&CaptureSettings::optSize>),
    fields::Text("txtWidth", fields::Text<&CaptureSettings::txtWidth>),
    fields::Text("txtHeight", fields::Text<&CaptureSettings::txtHeight>),
    fields::Text("txtRate", fields::Text<&CaptureSettings::txtRate>),
    fields::Choice("optFile", kFileFormatCount, fields::Number<&CaptureSettings::optFile>),
    fields::Text("txtQuality", fields::Text<&CaptureSettings::txtQuality>),
    fields::Text("txtFileSize", fields::Text<&CaptureSettings::txtFileSize>),
    fields::Check("chkMosaic(0)", fields::Mosaic<0>),
    fields::Check("chkMosaic(1)", fields::Mosaic<1>),
    fields::Check("chkMosaic(2)", fields::Mosaic<2>),
    fields::Check("chkMosaic(3)", fields::Mosaic<3>),
    fields::Check("chkMosaic(4)", fields::Mosaic<4>),
    fields::Check("chkMosaic(5)", fields::Mosaic<5>),
    fields::Check("chkMosaic2", fields::Number<&CaptureSettings::chkMosaic2>),
    fields::Text("txtDir", fields::Text<&CaptureSettings::txtDir>),
});

// The index of the field of that name in kSettingFields; -1 when there is none.
constexpr int SettingFieldIndex(std::string_view name) {
    for (std::size_t i = 0; i < kSettingFields.size(); ++i)
        if (name == kSettingFields[i].name) return static_cast<int>(i);
    return -1;
}

// Read access to a field of a record that is not to be changed.
inline std::int16_t FieldNumber(const CaptureSettings& s, const SettingField& field) {
    return field.number(const_cast<CaptureSettings&>(s));
}
inline const std::string& FieldText(const CaptureSettings& s, const SettingField& field) {
    return field.text(const_cast<CaptureSettings&>(s));
}

// Every end screen is enabled by a check box of the settings.
constexpr bool EveryEndScreenHasItsCheckBox() {
    for (const EndScreen& screen : kEndScreens) {
        const int index = SettingFieldIndex(screen.checkBox);
        if (index < 0 || kSettingFields[static_cast<std::size_t>(index)].kind != FieldKind::Check) return false;
    }
    return true;
}
static_assert(EveryEndScreenHasItsCheckBox(), "an end screen names a check box that is no check-state setting");

// The field of each end screen's check box, found once, at compile time.
inline constexpr std::array<int, kEndScreens.size()> kEndScreenSwitchFields = [] {
    std::array<int, kEndScreens.size()> fields{};
    for (std::size_t i = 0; i < kEndScreens.size(); ++i) fields[i] = SettingFieldIndex(kEndScreens[i].checkBox);
    return fields;
}();

// The state of the check box that enables an end screen; `screen` is a row of kEndScreens.
inline CheckState EndScreenSwitch(const CaptureSettings& s, const EndScreen& screen) {
    const auto row = static_cast<std::size_t>(&screen - kEndScreens.data());
    return FieldNumber(s, kSettingFields[static_cast<std::size_t>(kEndScreenSwitchFields[row])]);
}

}  // namespace orb
