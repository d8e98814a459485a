#pragma once
// The messages of the settings check, one per check in the order the checks run.

namespace orb::msg {

inline constexpr const char kNoImageLibrary[] = "imgctl.dllがないのだー";
inline constexpr const char kNoCaptureCondition[] = "保存条件を指定してくれませんとー";
inline constexpr const char kWidthTooLarge[] = "幅がでかすぎですがなー";
inline constexpr const char kHeightTooLarge[] = "高さが高すぎですわなー";
inline constexpr const char kWidthTooSmall[] = "幅がちっこすぎですがなー";
inline constexpr const char kHeightTooSmall[] = "高さが低すぎですわなー";
inline constexpr const char kRateTooSmall[] = "縮小しすぎちゃいますのー";
inline constexpr const char kRateTooLarge[] = "拡大はあきまへんやろー";
inline constexpr const char kQualityTooLow[] = "画質は1以上はないとー";
inline constexpr const char kQualityTooHigh[] = "本物以上の画質は無理やでー";
inline constexpr const char kWildcardInPath[] = "ワイルドカード禁止ですよー";
inline constexpr const char kSaveFolderMissing[] = "保存場所が見つかりませんよー";
inline constexpr const char kSaveFolderNotFolder[] = "保存場所は実在するフォルダにしましょうねー";

}  // namespace orb::msg
