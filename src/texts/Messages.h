#pragma once
// Every message the program shows to players, byte for byte as they know them: the program's
// name, the navigator line's messages, the settings check's messages and the profile messages.
// The other texts a player sees stand where their shape is: the idle remarks in
// texts/IdleRemarks.h, the captions of the window's controls in their rows of ui/FormLayout.h,
// and the parts of a file name in game/EndScreens.h (the reasons) and imaging/FileNaming.cpp.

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

// The settings check (capture/SettingsCheck.h), in the order it looks: the first problem found
// is shown, in red.
inline constexpr const char kNoImageLibrary[] = "imgctl.dllがないのだー";
inline constexpr const char kNoEndScreen[] = "保存条件を指定してくれませんとー";
inline constexpr const char kWidthTooLarge[] = "幅がでかすぎですがなー";
inline constexpr const char kHeightTooLarge[] = "高さが高すぎですわなー";
inline constexpr const char kWidthTooSmall[] = "幅がちっこすぎですがなー";
inline constexpr const char kHeightTooSmall[] = "高さが低すぎですわなー";
inline constexpr const char kRateTooSmall[] = "縮小しすぎちゃいますのー";
inline constexpr const char kRateTooLarge[] = "拡大はあきまへんやろー";
inline constexpr const char kQualityTooLow[] = "画質は1以上はないとー";
inline constexpr const char kQualityTooHigh[] = "本物以上の画質は無理やでー";
inline constexpr const char kWildcardInSavePath[] = "ワイルドカード禁止ですよー";
inline constexpr const char kSaveFolderMissing[] = "保存場所が見つかりませんよー";
inline constexpr const char kSaveFolderNotAFolder[] = "保存場所は実在するフォルダにしましょうねー";

// The title of the folder dialog of the save folder's browse button.
inline constexpr const char kSaveFolderTitle[] = "保存場所";

}  // namespace orb::msg
