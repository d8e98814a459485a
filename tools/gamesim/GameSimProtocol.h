#pragma once
// How a test driver commands the game simulator (gamesim.exe). Portable constants only, so that
// both the simulator and its drivers can include this without <windows.h>.
//
// Command line (all optional):
//   gamesim.exe [--size WxH] [--scene play|timeup|gameset|survival] [--cycle MS] [--exit-after MS]
//               [--pos X,Y] [--dpi unaware|aware] [--flicker MS]   (and --scene black)
//     --size        client area size in pixels (default 640x480)
//     --scene       the scene shown first (default play); black is a picture that reads pure
//                   black, as a game drawn past the drawing interface reads
//     --cycle       switch scenes every MS milliseconds: play, timeup, play, gameset, play,
//                   survival, play, timeup, ... (from the start scene's place in that order)
//     --exit-after  close the window after MS milliseconds
//     --flicker     every MS milliseconds the picture switches between the scene and pure black,
//                   at once (nothing is drawn anew): an end screen whose sample points lie under
//                   an animation
//     --pos         screen position of the client area's top-left corner (default: the left
//                   edge of the screen, just below the caption)
//     --dpi         the window's DPI awareness (its thread's when it is made): unaware, as an
//                   old game (on a scaled Windows display the system stretches such a window
//                   and tells DPI-aware programs its geometry in physical pixels), or aware
//                   (per monitor; v2 where the system has it, which Wine 8 has not). Without
//                   it the window has the process's default: unaware on Windows for a program
//                   without a manifest, as gamesim.exe is; per-monitor aware under Wine 8.
//   A malformed command line ends the program at once with exit code 2; a --dpi the system
//   cannot set (before Windows 10 1607) with exit code 3.
//
// Window messages (send them to the window found by its title or by kGameSimClassName):
//   kGameSimSetScene  wParam = a GameScene value; switches and repaints at once. Returns 1 when
//                     the scene is known, else 0 (and nothing changes). When SendMessage returns,
//                     the new picture can already be read from another process (also under Wine).
//   kGameSimResize    wParam = client width, lParam = client height; resizes the window so that
//                     its client area is exactly that size, then repaints. Returns 1 on success.
//   kGameSimSetNearMiss  wParam = an end scene (a GameScene value), lParam = a ColorChannel
//                     value: shows that end screen with one colour channel of its last sample
//                     point kNearMissOffset off, just past the tool's tolerance; nothing else
//                     differs. Returns 1 when the scene is an end screen and the channel known,
//                     else 0 (and nothing changes). Sent like kGameSimSetScene, which ends it.
//   kGameSimGetScene  returns the scene shown now (for a near miss: its end scene).
//   kGameSimGetSize   returns the client size the scene is drawn for, as (height << 16) | width.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/EndScreens.h"
#include "game/GameWindow.h"
#include "game/ReferenceFrame.h"

namespace orb::gamesim {

// The window title the tool looks for, and the same in the wide form the window is made with.
using orb::kGameTitle;
inline constexpr auto kGameTitleW = [] {
    std::array<wchar_t, sizeof(kGameTitle)> wide{};
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<wchar_t>(kGameTitle[i]);  // ASCII
    return wide;
}();
inline constexpr wchar_t kGameSimClassName[] = L"OrbelshutterGameSim";

inline constexpr unsigned kAppMessageBase = 0x8000;  // WM_APP
inline constexpr unsigned kGameSimSetScene = kAppMessageBase + 1;
inline constexpr unsigned kGameSimResize = kAppMessageBase + 2;
inline constexpr unsigned kGameSimGetScene = kAppMessageBase + 3;
inline constexpr unsigned kGameSimGetSize = kAppMessageBase + 4;
inline constexpr unsigned kGameSimSetNearMiss = kAppMessageBase + 5;

// Scene 0 is play; scene i shows the end screen of row i - 1 of the end-screen table; after them
// comes a picture of pure black (the cycle never shows it).
enum class GameScene : int { Play = 0, TimeUp = 1, GameSet = 2, Survival = 3, Black = 4 };
inline constexpr int kEndScreenSceneCount = static_cast<int>(kEndScreens.size());
inline constexpr int kGameSceneCount = 2 + kEndScreenSceneCount;
static_assert(static_cast<int>(GameScene::Black) == kGameSceneCount - 1, "black comes after the end screens");

// The scene of row `row` of the end-screen table, and every end screen's scene in table order:
// what walks the end screens reads this list, so that a new row is shown too.
constexpr GameScene EndScreenScene(std::size_t row) { return static_cast<GameScene>(row + 1); }
inline constexpr auto kEndScreenScenes = [] {
    std::array<GameScene, kEndScreens.size()> scenes{};
    for (std::size_t row = 0; row < scenes.size(); ++row) scenes[row] = EndScreenScene(row);
    return scenes;
}();
static_assert(kEndScreens[0].trigger == Trigger::TimeUp && kEndScreens[1].trigger == Trigger::GameSet &&
                  kEndScreens[2].trigger == Trigger::Survival,
              "the named scenes follow the end-screen table");

// The colour channel a near miss moves.
enum class ColorChannel : int { Red = 0, Green = 1, Blue = 2 };
inline constexpr int kColorChannelCount = 3;
// How far a near miss moves its channel: just past the tolerance the tool matches colours with.
inline constexpr int kNearMissOffset = kColorTolerance + 1;

inline constexpr std::optional<ColorChannel> ChannelFromIndex(std::intptr_t index) {
    if (index < 0 || index >= kColorChannelCount) return std::nullopt;
    return static_cast<ColorChannel>(index);
}

// The client area the game is laid out for, unless --size says otherwise.
inline constexpr int kDefaultClientWidth = ReferenceFrame::kWidth;
inline constexpr int kDefaultClientHeight = ReferenceFrame::kHeight;

inline constexpr std::optional<GameScene> SceneFromIndex(std::intptr_t index) {
    if (index < 0 || index >= kGameSceneCount) return std::nullopt;
    return static_cast<GameScene>(index);
}

// The scenes' names on the command line, in scene order: one for every scene (a scene left out
// would not compile, rather than be named "").
inline constexpr auto kSceneNames = std::to_array<std::string_view>({"play", "timeup", "gameset", "survival", "black"});
static_assert(kSceneNames.size() == kGameSceneCount, "a name for every scene");

inline constexpr std::optional<GameScene> SceneFromName(std::string_view name) {
    for (std::size_t i = 0; i < kSceneNames.size(); ++i)
        if (kSceneNames[i] == name) return static_cast<GameScene>(i);
    return std::nullopt;
}

inline constexpr std::string_view SceneName(GameScene scene) { return kSceneNames[static_cast<std::size_t>(scene)]; }

// The scene after `scene` when cycling: play between every end screen.
inline constexpr GameScene NextCycleScene(GameScene scene, GameScene lastEndScreen) {
    if (scene != GameScene::Play) return GameScene::Play;
    const int last = static_cast<int>(lastEndScreen);
    return static_cast<GameScene>(last >= 1 && last < kEndScreenSceneCount ? last + 1 : 1);
}

}  // namespace orb::gamesim
