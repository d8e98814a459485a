#pragma once
// The settings check that must pass before a capture once the settings were touched: the problems
// it finds, in the order it looks for them, each with the message the player sees (its text and
// kind stand in texts/Messages.h).
#include <array>
#include <optional>
#include <string>

#include "capture/CaptureParameters.h"
#include "imaging/ShotPlan.h"
#include "platform/FileSystem.h"
#include "platform/ImageLibrary.h"
#include "settings/CaptureSettings.h"
#include "texts/Messages.h"

namespace orb {

enum class SettingsProblem {
    NoImageLibrary,  // no ordinary file "imgctl.dll" in the working directory that loads and serves
    NoEndScreen,     // no end screen to capture (the hotkey does not count)
    WidthTooLarge,   // wider than the game window
    HeightTooLarge,
    WidthTooSmall,   // below 4
    HeightTooSmall,  // below 3
    RateTooSmall,    // below 1 %, whatever the size mode
    RateTooLarge,    // above 100 %
    QualityTooLow,   // below 1, whatever the file format
    QualityTooHigh,  // above 100
    WildcardInSavePath,
    SaveFolderMissing,
    SaveFolderNotAFolder,
};

struct SettingsProblemDef {
    SettingsProblem problem;
    Message message;
};

inline constexpr auto kSettingsProblems = std::to_array<SettingsProblemDef>({
    {SettingsProblem::NoImageLibrary, msg::kNoImageLibrary},
    {SettingsProblem::NoEndScreen, msg::kNoEndScreen},
    {SettingsProblem::WidthTooLarge, msg::kWidthTooLarge},
    {SettingsProblem::HeightTooLarge, msg::kHeightTooLarge},
    {SettingsProblem::WidthTooSmall, msg::kWidthTooSmall},
    {SettingsProblem::HeightTooSmall, msg::kHeightTooSmall},
    {SettingsProblem::RateTooSmall, msg::kRateTooSmall},
    {SettingsProblem::RateTooLarge, msg::kRateTooLarge},
    {SettingsProblem::QualityTooLow, msg::kQualityTooLow},
    {SettingsProblem::QualityTooHigh, msg::kQualityTooHigh},
    {SettingsProblem::WildcardInSavePath, msg::kWildcardInSavePath},
    {SettingsProblem::SaveFolderMissing, msg::kSaveFolderMissing},
    {SettingsProblem::SaveFolderNotAFolder, msg::kSaveFolderNotAFolder},
});

// The message the navigator line shows for a problem.
constexpr Message ProblemMessage(SettingsProblem problem) {
    for (const SettingsProblemDef& def : kSettingsProblems)
        if (def.problem == problem) return def.message;
    return {"", MessageKind::Problem};
}

// nullopt when every check passes, else the first problem found. `numbers` and `size` are the
// tick's own reading of the settings (capture/CaptureParameters.h). The image library must be an
// ordinary file in the working directory that loads and serves; the check loads it (and it stays
// loaded for the shots).
std::optional<SettingsProblem> CheckSettingsAndLoadLibrary(const CaptureSettings& settings,
                                                           const SettingNumbers& numbers, OutputSize size,
                                                           int clientWidth, int clientHeight,
                                                           const std::string& savePath, IFileSystem& files,
                                                           IImageLibrary& imageLibrary);

}  // namespace orb
