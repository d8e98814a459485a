#pragma once
// Every message the program shows to players, byte for byte as they know them: the program's
// name, the navigator line's messages, the settings check's messages and the profile messages.
// The other texts a player sees stand where their shape is: the idle remarks in
// texts/IdleRemarks.h, the captions of the window's controls in their rows of ui/FormLayout.h,
// and the parts of a file name in game/EndScreens.h (the reasons) and imaging/FileNaming.cpp.
// A message of the navigator line carries its kind with its text: the line shows news in black
// and a problem in red, and packaging/README.txt tells players the colour of each.
#include <string_view>

namespace orb {

enum class MessageKind { News, Problem };

struct Message {
    const char* text;
    MessageKind kind;
    friend constexpr bool operator==(const Message& a, const Message& b) {
        return std::string_view(a.text) == std::string_view(b.text) && a.kind == b.kind;
    }
};

}  // namespace orb

namespace orb::msg {

// The window's title and the title of its message boxes.
inline constexpr const char kProgramName[] = "Orbelshutter";

// The navigator line's text before its first message; also one of the idle remarks.
inline constexpr const char kInitial[] = "メテオスあげろウララララー";
inline constexpr Message kEditingSettings{"設定中なんで撮影はしませんー", MessageKind::News};
inline constexpr Message kNoGame{"メテオン起動してないのかなー", MessageKind::Problem};
inline constexpr Message kNoScreen{"うまく画面が見えませんねー", MessageKind::Problem};
inline constexpr Message kShotOk{"パシャ！いいのが撮れましたよー", MessageKind::News};
inline constexpr Message kShotFailed{"パシャ！・・・ありゃ、現像失敗ですー", MessageKind::Problem};

// The profile buttons: the overwrite question of the save button, asked in a message box under
// the program's name, and the navigator messages of saving and loading.
inline constexpr const char kOverwriteQuestion[] = "上書きオーケイ？";
inline constexpr Message kProfileSaveFailed{"設定の保存に失敗しちゃいましたー", MessageKind::Problem};
inline constexpr Message kProfileUnwritableText{"「\"」の入った設定は保存できませんよー", MessageKind::Problem};
inline constexpr Message kProfileBroken{"設定ファイルが壊れてるみたいですー", MessageKind::Problem};
inline constexpr Message kProfileUnreadable{"設定ファイルが読めませんでしたー", MessageKind::Problem};

// The settings check (capture/SettingsCheck.h), in the order it looks: the first problem found
// is shown.
inline constexpr Message kNoImageLibrary{"imgctl.dllがないのだー", MessageKind::Problem};
inline constexpr Message kNoEndScreen{"保存条件を指定してくれませんとー", MessageKind::Problem};
inline constexpr Message kWidthTooLarge{"幅がでかすぎですがなー", MessageKind::Problem};
inline constexpr Message kHeightTooLarge{"高さが高すぎですわなー", MessageKind::Problem};
inline constexpr Message kWidthTooSmall{"幅がちっこすぎですがなー", MessageKind::Problem};
inline constexpr Message kHeightTooSmall{"高さが低すぎですわなー", MessageKind::Problem};
inline constexpr Message kRateTooSmall{"縮小しすぎちゃいますのー", MessageKind::Problem};
inline constexpr Message kRateTooLarge{"拡大はあきまへんやろー", MessageKind::Problem};
inline constexpr Message kQualityTooLow{"画質は1以上はないとー", MessageKind::Problem};
inline constexpr Message kQualityTooHigh{"本物以上の画質は無理やでー", MessageKind::Problem};
inline constexpr Message kWildcardInSavePath{"ワイルドカード禁止ですよー", MessageKind::Problem};
inline constexpr Message kSaveFolderMissing{"保存場所が見つかりませんよー", MessageKind::Problem};
inline constexpr Message kSaveFolderNotAFolder{"保存場所は実在するフォルダにしましょうねー", MessageKind::Problem};

// The title of the folder dialog of the save folder's browse button.
inline constexpr const char kSaveFolderTitle[] = "保存場所";

}  // namespace orb::msg
