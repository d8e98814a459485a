#pragma once
// The tool's settings: the current values of the main window's controls, read afresh every tick.
// The default member values are the controls' initial values.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/OutputChoices.h"
#include "game/PlayerSlots.h"

namespace orb {

// A check box's state: 0 unchecked, 1 checked, 2 greyed. Only exactly 1 counts as checked.
using CheckState = std::int16_t;
// The index of the selected button of an option group; kNoChoice when none is selected.
using Choice = std::int16_t;
inline constexpr Choice kNoChoice = -1;

inline constexpr bool IsChecked(CheckState state) { return state == 1; }

struct CaptureSettings {
    CheckState chkTimeUp = 1;
    CheckState chkGameSet = 1;
    CheckState chkSurvival = 1;
    CheckState chkKey = 0;
    std::string cmbKey = "C";
    Choice optSize = 0;  // a SizeMode
    std::string txtWidth = "500";
    std::string txtHeight = "375";
    std::string txtRate = "100";
    Choice optFile = 2;  // a FileFormat
    std::string txtQuality = "75";
    std::string txtFileSize = "100";
    std::array<CheckState, kSlotCount> chkMosaic{};  // 1P to 6P
    CheckState chkMosaic2 = 0;                       // thorough: coarser blocks
    std::string txtDir;                              // save folder; relative to the program folder without ":"

    bool operator==(const CaptureSettings&) const = default;
};

// The selected size mode and file format; nullopt when no button of the group is selected.
inline std::optional<SizeMode> SelectedSizeMode(const CaptureSettings& settings) {
    if (const SizeModeDef* def = ChoiceRow(kSizeModes, settings.optSize)) return def->mode;
    return std::nullopt;
}
inline std::optional<FileFormat> SelectedFileFormat(const CaptureSettings& settings) {
    if (const FileFormatDef* def = ChoiceRow(kFileFormats, settings.optFile)) return def->format;
    return std::nullopt;
}

// The source of the current settings: the main window's controls, or a fake in tests.
class ISettingsSource {
public:
    virtual ~ISettingsSource() = default;
    virtual CaptureSettings ReadSettings() const = 0;
};

}  // namespace orb
