#pragma once
// Every text the navigator line shows, exactly as the players know them.

namespace orb::msg {

inline constexpr const char kInitial[] = "メテオスあげろウララララー";
inline constexpr const char kEditingSettings[] = "設定中なんで撮影はしませんー";
inline constexpr const char kNoGame[] = "メテオン起動してないのかなー";
inline constexpr const char kNoScreen[] = "うまく画面が見えませんねー";
inline constexpr const char kShotOk[] = "パシャ！いいのが撮れましたよー";
inline constexpr const char kShotFailed[] = "パシャ！・・・ありゃ、現像失敗ですー";

}  // namespace orb::msg
