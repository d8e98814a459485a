#pragma once
// The tool's settings: the current values of the main window's controls, read afresh every tick.
#include <array>
#include <cstdint>
#include <string>

namespace orb {

// A check box's state: 0 unchecked, 1 checked, 2 greyed. Only exactly 1 counts as checked.
using CheckState = std::int16_t;
// The index of the selected button of an option group; kNoChoice when none is selected.
using Choice = std::int16_t;
inline constexpr Choice kNoChoice = -1;

inline constexpr bool IsChecked(CheckState state) { return state == 1; }

inline constexpr int kSlotCount = 6;

struct CaptureSettings {
    CheckState chkTimeUp = 1;
    CheckState chkGameSet = 1;
    CheckState chkSurvival = 1;
    CheckState chkKey = 0;
    std::string cmbKey = "C";
    Choice optSize = 0;           // 0 width, 1 height, 2 both, 3 percentage
    std::string txtWidth = "500";
    std::string txtHeight = "375";
    std::string txtRate = "100";
    Choice optFile = 2;           // 0 PNG, 1 JPEG at a quality, 2 JPEG under a size
    std::string txtQuality = "75";
    std::string txtFileSize = "100";
    std::array<CheckState, kSlotCount> chkMosaic{};  // 1P to 6P
    CheckState chkMosaic2 = 0;    // thorough: coarser blocks
    std::string txtDir;           // save folder; relative to the program folder without ":"

    bool operator==(const CaptureSettings&) const = default;
};

// The source of the current settings: the main window's controls, or a fake in tests.
class ISettingsSource {
public:
    virtual ~ISettingsSource() = default;
    virtual CaptureSettings ReadSettings() const = 0;
};

}  // namespace orb
