#pragma once
// What makes the tool shoot: the hotkey and the game's end screens. Each end screen is one row
// of kEndScreens: its reason text (the first word of the file name), the check box that enables
// it and the sample points it is recognised by. Everything that knows the end screens (the
// trigger search, the settings check, the idle remarks, the game simulator) reads this table.
#include <array>
#include <cstddef>
#include <string_view>

namespace orb {

enum class Trigger { HotKey, TimeUp, GameSet, Survival };

// One sample point: its position in the 640 x 480 reference frame and the colour expected there.
struct SamplePoint {
    int x = 0;
    int y = 0;
    int r = 0;
    int g = 0;
    int b = 0;
};

inline constexpr int kSignaturePoints = 6;
using Signature = std::array<SamplePoint, kSignaturePoints>;

// The allowed difference per colour channel, inclusive.
inline constexpr int kColorTolerance = 10;

struct EndScreen {
    Trigger trigger;
    const char* reason;    // starts the file name
    const char* checkBox;  // the name of the check-state setting that enables it
    Signature points;      // tested in this order; the first mismatch ends a test
};

// In the order they are tested: a screen that matches two rows is reported as the first.
inline constexpr auto kEndScreens = std::to_array<EndScreen>({
    {Trigger::TimeUp,
     "TimeUp",
     "chkTimeUp",
     {{{203, 169, 124, 211, 0},
       {313, 172, 146, 207, 4},
       {228, 210, 13, 111, 40},
       {369, 217, 12, 147, 45},
       {285, 252, 12, 111, 40},
       {346, 242, 146, 174, 4}}}},
    {Trigger::GameSet,
     "GameSet",
     "chkGameSet",
     {{{266, 164, 169, 0, 118},
       {326, 175, 169, 101, 203},
       {220, 217, 169, 0, 118},
       {373, 217, 152, 84, 237},
       {320, 242, 118, 33, 135},
       {390, 243, 168, 168, 168}}}},
    {Trigger::Survival,
     "生存",
     "chkSurvival",
     {{{238, 154, 168, 169, 169},
       {403, 147, 254, 190, 0},
       {390, 258, 254, 190, 1},
       {289, 208, 167, 253, 245},
       {413, 201, 253, 126, 0},
       {368, 232, 242, 253, 252}}}},
});

// The reason text of a hotkey shot.
inline constexpr char kManualReason[] = "手動保存";

// The row of an end-screen trigger; nullptr for the hotkey.
constexpr const EndScreen* FindEndScreen(Trigger trigger) {
    for (const EndScreen& screen : kEndScreens)
        if (screen.trigger == trigger) return &screen;
    return nullptr;
}

// The reason text a shot of this trigger is named by.
constexpr const char* ReasonText(Trigger trigger) {
    const EndScreen* screen = FindEndScreen(trigger);
    return screen != nullptr ? screen->reason : kManualReason;
}

}  // namespace orb
