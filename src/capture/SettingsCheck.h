#pragma once
// The settings check that must pass before a capture once the settings were touched. The problems
// it finds, in the order it looks for them, and their messages are in texts/Messages.h.
#include <optional>
#include <string>

#include "imaging/ShotPlan.h"
#include "platform/FileSystem.h"
#include "platform/ImageLibrary.h"
#include "settings/CaptureSettings.h"
#include "texts/Messages.h"

namespace orb {

// nullopt when every check passes, else the first problem found. The image library must be an
// ordinary file in the working directory that loads and serves; the check loads it (and it stays
// loaded for the shots).
std::optional<SettingsProblem> CheckSettings(const CaptureSettings& settings, OutputSize size, int clientWidth,
                                             int clientHeight, const std::string& savePath, IFileSystem& files,
                                             IImageLibrary& imageLibrary);

}  // namespace orb
