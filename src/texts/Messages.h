#pragma once
// Every message the program shows to players, byte for byte as they know them: the program's
// name, the navigator line's messages, the settings check's messages and the profile messages.
// The other texts a player sees stand where their shape is: the idle remarks in
// texts/IdleRemarks.h, the captions of the window's controls in their rows of ui/FormLayout.h,
// and the parts of a file name in game/EndScreens.h (the reasons) and imaging/FileNaming.cpp.
#include <array>

namespace orb::msg {

// The window's title and the title of its message boxes.
inline constexpr const char kProgramName[] = "Orbelshutter";

// The navigator line.
inline constexpr const char kInitial[] = "メテオスあげろウララララー";
inline constexpr const char kEditingSettings[] = "設定中なんで撮影はしませんー";
inline constexpr const char kNoGame[] = "メテオン起動してないのかなー";
inline constexpr const char kNoScreen[] = "うまく画面が見えませんねー";
inline constexpr const char kShotOk[] = "パシャ！いいのが撮れましたよー";
inline constexpr const char kShotFailed[] = "パシャ！・・・ありゃ、現像失敗ですー";

// The profile buttons: the overwrite question of the save button, asked in a message box under
// the program's name, and the red navigator messages of saving and loading.
inline constexpr const char kOverwriteQuestion[] = "上書きオーケイ？";
inline constexpr const char kProfileSaveFailed[] = "設定の保存に失敗しちゃいましたー";
inline constexpr const char kProfileUnwritableText[] = "「\"」の入った設定は保存できませんよー";
inline constexpr const char kProfileBroken[] = "設定ファイルが壊れてるみたいですー";
inline constexpr const char kProfileUnreadable[] = "設定ファイルが読めませんでしたー";

// The title of the folder dialog of the save folder's browse button.
inline constexpr const char kSaveFolderTitle[] = "保存場所";

}  // namespace orb::msg

namespace orb {

// The problems the settings check finds (capture/SettingsCheck.h), in the order it looks for
// them, each with the red navigator message the player sees.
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

}  // namespace orb
