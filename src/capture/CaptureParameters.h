#pragma once
// The capture parameters: output size, save path, and the settings check.
#include <optional>
#include <string>
#include <string_view>

#include "capture/CaptureTick.h"
#include "platform/FileSystem.h"
#include "settings/CaptureSettings.h"

namespace orb {

OutputSize ComputeOutputSize(const CaptureSettings& settings, int clientWidth, int clientHeight);

// The folder output files go to, always ending in "\". A text without ":" is taken under
// `programFolder` (the executable's folder, ending in "\" only for a drive root).
std::string GetSavePath(std::string_view dirText, std::string_view programFolder);

// nullopt when every check passes, else the message of the first check that fails.
std::optional<std::string> CheckSettings(const CaptureSettings& settings, OutputSize size, int clientWidth,
                                         int clientHeight, const std::string& savePath, IFileSystem& files);

}  // namespace orb
