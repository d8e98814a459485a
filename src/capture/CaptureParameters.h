#pragma once
// The capture parameters: the output size, the save path and the plan of a shot.
#include <string>
#include <string_view>

#include "imaging/ShotPlan.h"
#include "settings/CaptureSettings.h"

namespace orb {

OutputSize ComputeOutputSize(const CaptureSettings& settings, int clientWidth, int clientHeight);

// The folder output files go to, always ending in "\". A text without ":" is taken under
// `programFolder` (the executable's folder, ending in "\" only for a drive root).
std::string GetSavePath(std::string_view dirText, std::string_view programFolder);

// What composing and writing a shot need of the settings: the output size (as computed for this
// tick), the file format with its quality or size limit, and the slots to pixelate.
ShotPlan MakeShotPlan(const CaptureSettings& settings, OutputSize size);

}  // namespace orb
