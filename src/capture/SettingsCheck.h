#pragma once
// The settings check that must pass before a capture once the settings were touched. The problems
// it finds, in the order it looks for them, and their messages are in texts/Messages.h.
#include <optional>
#include <string>

#include "imaging/ShotPlan.h"
#include "platform/FileSystem.h"
#include "settings/CaptureSettings.h"
#include "texts/Messages.h"

namespace orb {

// nullopt when every check passes, else the first problem found.
std::optional<SettingsProblem> CheckSettings(const CaptureSettings& settings, OutputSize size, int clientWidth,
                                             int clientHeight, const std::string& savePath, IFileSystem& files);

}  // namespace orb
