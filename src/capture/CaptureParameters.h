#pragma once
// What a tick reads of the settings: the number texts (each read once), the output size, the
// save path and the plan of a shot.
#include <string>
#include <string_view>

#include "imaging/ShotPlan.h"
#include "settings/CaptureSettings.h"

namespace orb {

// The settings' number texts, each read once a tick (TextValue). The output size, the settings
// check and the shot plan all take their numbers from here.
struct SettingNumbers {
    double width = 0;     // txtWidth
    double height = 0;    // txtHeight
    double rate = 0;      // txtRate: percent of the game window
    double quality = 0;   // txtQuality
    double fileSize = 0;  // txtFileSize: kilobytes of 1000 bytes
};
SettingNumbers ReadSettingNumbers(const CaptureSettings& settings);

// The output size by the selected size mode: computed in double precision, stored as floats.
OutputSize ComputeOutputSize(const CaptureSettings& settings, const SettingNumbers& numbers, int clientWidth,
                             int clientHeight);

// The folder output files go to, always ending in "\". A text without ":" is taken under
// `programFolder` (the executable's folder, ending in "\" only for a drive root).
std::string GetSavePath(std::string_view dirText, std::string_view programFolder);

// What composing and writing a shot need of the settings: the output size (as computed for this
// tick), the file format with its quality or size limit, and the slots to pixelate.
ShotPlan MakeShotPlan(const CaptureSettings& settings, const SettingNumbers& numbers, OutputSize size);

}  // namespace orb
