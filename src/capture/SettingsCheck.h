#pragma once
// The settings check that must pass before a capture once the settings were touched: the
// problems it finds, in the order it looks for them, each with the message the player sees.
#include <array>
#include <optional>
#include <string>

#include "game/GameWindow.h"
#include "platform/FileSystem.h"
#include "settings/CaptureSettings.h"

namespace orb {

enum class SettingsProblem {
    NoImageLibrary,  // no ordinary file "imgctl.dll" in the working directory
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
    const char* message;
};

inline constexpr std::array<SettingsProblemDef, 13> kSettingsProblems{{
    {SettingsProblem::NoImageLibrary, "imgctl.dllがないのだー"},
    {SettingsProblem::NoEndScreen, "保存条件を指定してくれませんとー"},
    {SettingsProblem::WidthTooLarge, "幅がでかすぎですがなー"},
    {SettingsProblem::HeightTooLarge, "高さが高すぎですわなー"},
    {SettingsProblem::WidthTooSmall, "幅がちっこすぎですがなー"},
    {SettingsProblem::HeightTooSmall, "高さが低すぎですわなー"},
    {SettingsProblem::RateTooSmall, "縮小しすぎちゃいますのー"},
    {SettingsProblem::RateTooLarge, "拡大はあきまへんやろー"},
    {SettingsProblem::QualityTooLow, "画質は1以上はないとー"},
    {SettingsProblem::QualityTooHigh, "本物以上の画質は無理やでー"},
    {SettingsProblem::WildcardInSavePath, "ワイルドカード禁止ですよー"},
    {SettingsProblem::SaveFolderMissing, "保存場所が見つかりませんよー"},
    {SettingsProblem::SaveFolderNotAFolder, "保存場所は実在するフォルダにしましょうねー"},
}};

// The message the navigator line shows for a problem.
constexpr const char* ProblemMessage(SettingsProblem problem) {
    for (const SettingsProblemDef& def : kSettingsProblems)
        if (def.problem == problem) return def.message;
    return "";
}

// The file of the image library, looked for in the working directory.
inline constexpr char kImageLibraryFile[] = "imgctl.dll";

// nullopt when every check passes, else the first problem found.
std::optional<SettingsProblem> CheckSettings(const CaptureSettings& settings, OutputSize size, int clientWidth,
                                             int clientHeight, const std::string& savePath, IFileSystem& files);

}  // namespace orb
