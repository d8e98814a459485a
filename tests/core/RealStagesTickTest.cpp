// The capture tick driven with the real decision stages (size, save path, settings check,
// triggers, idle chatter) and the real composition over fakes; the writing is recorded: the file
// name and the picture.
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EndScreenNames.h"
#include "Fakes.h"
#include "ImagingFakes.h"
#include "TickWorld.h"
#include "capture/CaptureParameters.h"
#include "capture/CaptureStages.h"
#include "capture/CaptureTick.h"
#include "capture/IdleChatter.h"
#include "recognition/Triggers.h"
#include "texts/IdleRemarks.h"

namespace orb {
namespace {

using namespace orb::fakes;
using namespace orb::testing;

// The minute stamp of the fake clock's time, 2007-03-23 14:39.
constexpr char kStamp[] = " 07年03月23日 14時39分";

struct ComposeCall {
    int clientWidth;
    int clientHeight;
    OutputSize size;
};

// The real stages (trigger search, second look, composition), each shot's composition recorded;
// the writing recorded instead of done.
class RealDecisionStages : public ICaptureStages {
public:
    RealDecisionStages(IKeyboard& keyboard, IImageLibrary& library, IFileSystem& files)
        : m_real(StageServices{keyboard, m_picBuf, library, files}) {}

    std::optional<Trigger> FindTrigger(IGameLook& look, const CaptureSettings& settings) override {
        return m_real.FindTrigger(look, settings);
    }
    ShotResult LookAndComposeShot(IGameLook& look, Trigger trigger, const ShotPlan& plan) override {
        const GameCopy& whole = look.Whole();
        composed.push_back({whole.client.Width(), whole.client.Height(), plan.size});
        return m_real.LookAndComposeShot(look, trigger, plan);
    }
    bool WriteImageFile(ISurface* frame, const std::string& fileName, const ShotPlan&) override {
        EXPECT_EQ(frame, &m_picBuf) << "the composed picture is written";
        written.push_back(fileName);
        pictures.push_back(m_picBuf.image);
        return true;
    }

    std::vector<ComposeCall> composed;
    std::vector<std::string> written;
    std::vector<Image> pictures;  // picBuf as each write found it

private:
    FakeSurface m_picBuf{4, 3};
    CaptureStages m_real;
};

class RealStagesTick : public ::testing::Test, public TickWorld {
public:
    RealStagesTick() { SetClient(640, 480); }
    void SetClient(int width, int height) {
        desktop.client = ClientRect{0, 0, width, height};
        desktop.screen.pixels = Image(width, height, MakeBgra(20, 30, 90));
    }
    // Paints a signature where the tool reads it on the game's picture.
    void Paint(const Signature& signature) { PaintSignature(desktop.screen.pixels, signature); }
    // The player touches the settings (main window in front), then goes back to the game.
    void TouchSettings() {
        desktop.foreground = kMainWindow;
        ASSERT_EQ(tick.Run(), TickOutcome::SettingsEditing);
        desktop.foreground = kOtherWindow;
    }

    FakeKeyboard keyboard;
    RealDecisionStages stages{keyboard, library, files};
    CaptureTick tick{Services(), stages};
};

TEST_F(RealStagesTick, FailingCheckShowsItsRedMessageOnEveryTickUntilFixed) {
    files.entries.erase("imgctl.dll");
    Paint(kTimeUpSignature);
    TouchSettings();

    clock.ms = 1000;
    EXPECT_EQ(tick.Run(), TickOutcome::CheckFailed);
    EXPECT_EQ(navi.text, "imgctl.dllがないのだー");
    EXPECT_TRUE(navi.isError);
    const int setsAfterFirst = navi.sets;
    clock.ms = 2000;
    EXPECT_EQ(tick.Run(), TickOutcome::CheckFailed);
    EXPECT_EQ(navi.sets, setsAfterFirst);  // the same text is not shown again
    EXPECT_TRUE(desktop.screen.reads.empty());

    files.AddFile("imgctl.dll", "MZ");
    clock.ms = 3000;
    EXPECT_EQ(tick.Run(), TickOutcome::Captured);
    EXPECT_FALSE(tick.SettingsDirty());
    ASSERT_EQ(stages.composed.size(), 1u);
    EXPECT_EQ(stages.composed[0].size, (OutputSize{500, 375}));
    EXPECT_EQ(stages.written, std::vector<std::string>{std::string(R"(C:\Tools\TimeUp)") + kStamp});
    EXPECT_EQ(navi.text, "パシャ！いいのが撮れましたよー");
    EXPECT_FALSE(navi.isError);
}

struct FailingSettingsCase {
    const char* name;
    void (*change)(CaptureSettings&);
    int clientWidth, clientHeight;
    const char* message;
};
void PrintTo(const FailingSettingsCase& c, std::ostream* os) { *os << c.name; }

class RealStagesCheckTable : public RealStagesTick, public ::testing::WithParamInterface<FailingSettingsCase> {};

TEST_P(RealStagesCheckTable, TickShowsTheFirstFailingCheck) {
    const FailingSettingsCase& c = GetParam();
    SetClient(c.clientWidth, c.clientHeight);
    c.change(settings.settings);
    TouchSettings();
    EXPECT_EQ(tick.Run(), TickOutcome::CheckFailed);
    EXPECT_EQ(navi.text, c.message);
    EXPECT_TRUE(navi.isError);
    EXPECT_TRUE(tick.SettingsDirty());
    EXPECT_TRUE(stages.composed.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RealStagesCheckTable,
    ::testing::Values(FailingSettingsCase{"DefaultsOnASmallGame", [](CaptureSettings&) {}, 400, 300,
                                          "幅がでかすぎですがなー"},
                      FailingSettingsCase{"NoCondition", [](CaptureSettings& s) { SetEveryEndScreen(s, 0); }, 640, 480,
                                          "保存条件を指定してくれませんとー"},
                      FailingSettingsCase{"HugeRateOnAnEmptyClient",
                                          [](CaptureSettings& s) {
                                              s.optSize = 3;
                                              s.txtRate = "1e400";
                                          },
                                          0, 0, "幅がでかすぎですがなー"},
                      FailingSettingsCase{"MissingFolder", [](CaptureSettings& s) { s.txtDir = "none"; }, 640, 480,
                                          "保存場所が見つかりませんよー"},
                      FailingSettingsCase{"Wildcard", [](CaptureSettings& s) { s.txtDir = "D:\\*"; }, 640, 480,
                                          "ワイルドカード禁止ですよー"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SizeTriggerCase {
    const char* name;
    int scale;
    const Signature* screen;
    const char* reason;
};
void PrintTo(const SizeTriggerCase& c, std::ostream* os) { *os << c.name; }

class RealStagesTriggerTable : public RealStagesTick, public ::testing::WithParamInterface<SizeTriggerCase> {};

TEST_P(RealStagesTriggerTable, EndScreenIsCapturedAtAnyClientSize) {
    const SizeTriggerCase& c = GetParam();
    SetClient(640 * c.scale, 480 * c.scale);
    Paint(*c.screen);
    settings.settings.optSize = 3;
    settings.settings.txtRate = "50";
    TouchSettings();

    clock.ms = 5000;
    EXPECT_EQ(tick.Run(), TickOutcome::Captured);
    ASSERT_EQ(stages.composed.size(), 1u);
    EXPECT_EQ(stages.composed[0].clientWidth, 640 * c.scale);
    EXPECT_EQ(stages.composed[0].size,
              (OutputSize{static_cast<float>(320 * c.scale), static_cast<float>(240 * c.scale)}));
    EXPECT_EQ(stages.written, std::vector<std::string>{std::string(R"(C:\Tools\)") + c.reason + kStamp});
    EXPECT_EQ(navi.text, "パシャ！いいのが撮れましたよー");
    // The sample box, then the whole client area, in which the screen is recognised again.
    ASSERT_EQ(desktop.screen.reads.size(), 2u);
    EXPECT_EQ(desktop.screen.reads[1], (PixelRect{0, 0, 640 * c.scale, 480 * c.scale}));
    EXPECT_EQ(desktop.screen.dcsTaken, desktop.screen.dcsReleased);
}

INSTANTIATE_TEST_SUITE_P(Screens, RealStagesTriggerTable,
                         ::testing::Values(SizeTriggerCase{"TimeUpAt640", 1, &kTimeUpSignature, "TimeUp"},
                                           SizeTriggerCase{"TimeUpAt1280", 2, &kTimeUpSignature, "TimeUp"},
                                           SizeTriggerCase{"GameSetAt640", 1, &kGameSetSignature, "GameSet"},
                                           SizeTriggerCase{"GameSetAt1280", 2, &kGameSetSignature, "GameSet"},
                                           SizeTriggerCase{"SurvivalAt640", 1, &kSurvivalSignature, "生存"},
                                           SizeTriggerCase{"SurvivalAt1280", 2, &kSurvivalSignature, "生存"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rectangles a tick copies at the game's 640 x 480: the sample box of all three end screens
// (x 203 to 413, y 147 to 258), that of the time-up screen alone, and the whole client area.
constexpr PixelRect kAllScreensBox{203, 147, 211, 112};
constexpr PixelRect kTimeUpBox{203, 169, 167, 84};
constexpr PixelRect kWholeClient{0, 0, 640, 480};
using Reads = std::vector<PixelRect>;

TEST_F(RealStagesTick, AHotkeyShotReadsTheWholeGameOnce) {
    settings.settings.chkKey = 1;
    settings.settings.cmbKey = "K";
    keyboard.state['K'] = 0x8000;
    EXPECT_EQ(tick.Run(), TickOutcome::Captured);
    EXPECT_EQ(stages.written, std::vector<std::string>{std::string(R"(C:\Tools\手動保存)") + kStamp});
    EXPECT_EQ(desktop.screen.reads, Reads{kWholeClient});
    // Still held: no second shot, and the sample box is read once for all three end screens.
    EXPECT_EQ(tick.Run(), TickOutcome::Idle);
    EXPECT_EQ(stages.written.size(), 1u);
    EXPECT_EQ(desktop.screen.reads, (Reads{kWholeClient, kAllScreensBox}));
}

// What a tick reads of the game's window, by how the tick goes: nothing before it may shoot, the
// sample box of the checked end screens to recognise, the whole client area for a shot.
struct ReadCase {
    const char* name;
    void (*set)(RealStagesTick&);
    TickOutcome outcome;
    Reads reads;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadTable : public RealStagesTick, public ::testing::WithParamInterface<ReadCase> {
public:
    static void PressHotkey(RealStagesTick& t) {
        t.settings.settings.chkKey = 1;
        t.keyboard.state['C'] = 0x8000;
    }
    static void ShowTimeUp(RealStagesTick& t) { t.Paint(kTimeUpSignature); }
    // The time-up screen for the sample box, then play for every copy after it.
    static void LeaveTimeUp(RealStagesTick& t) {
        ShowTimeUp(t);
        t.desktop.screen.afterRead = Image(640, 480, MakeBgra(20, 30, 90));
    }
    static void CheckOnlyTimeUp(RealStagesTick& t) { CheckOnly(t.settings.settings, Trigger::TimeUp); }
};

TEST_P(ReadTable, ReadsTheBoxToRecogniseAndTheWholeOnlyForAShot) {
    const ReadCase& c = GetParam();
    c.set(*this);
    EXPECT_EQ(tick.Run(), c.outcome);
    EXPECT_EQ(desktop.screen.reads, c.reads);
    EXPECT_EQ(desktop.screen.dcsTaken, desktop.screen.dcsReleased);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, ReadTable,
    ::testing::Values(
        ReadCase{"ToolInFront",
                 [](RealStagesTick& t) { t.desktop.foreground = kMainWindow; },
                 TickOutcome::SettingsEditing,
                 {}},
        ReadCase{"NoGame", [](RealStagesTick& t) { t.desktop.gameRunning = false; }, TickOutcome::NoGame, {}},
        ReadCase{"SettingsNotYetPassed",
                 [](RealStagesTick& t) {
                     ReadTable::ShowTimeUp(t);
                     t.files.entries.erase("imgctl.dll");
                     t.TouchSettings();
                 },
                 TickOutcome::CheckFailed,
                 {}},
        ReadCase{
            "NoDeviceContext", [](RealStagesTick& t) { t.desktop.dcAvailable = false; }, TickOutcome::NoScreen, {}},
        ReadCase{"Minimized", [](RealStagesTick& t) { t.desktop.client = ClientRect{}; }, TickOutcome::Idle, {}},
        ReadCase{"MinimizedWithTheHotkey",
                 [](RealStagesTick& t) {
                     t.desktop.client = ClientRect{};
                     ReadTable::PressHotkey(t);
                 },
                 TickOutcome::NoScreen,
                 {}},
        ReadCase{"NoEndScreenCheckedNorHotkey",
                 [](RealStagesTick& t) {
                     ReadTable::ShowTimeUp(t);
                     SetEveryEndScreen(t.settings.settings, 0);
                 },
                 TickOutcome::Idle,
                 {}},
        ReadCase{"Play", [](RealStagesTick&) {}, TickOutcome::Idle, {kAllScreensBox}},
        ReadCase{"PlayWithTheHotkeyChecked",
                 [](RealStagesTick& t) { t.settings.settings.chkKey = 1; },
                 TickOutcome::Idle,
                 {kAllScreensBox}},
        ReadCase{"PlayWithOnlyTimeUpChecked", &ReadTable::CheckOnlyTimeUp, TickOutcome::Idle, {kTimeUpBox}},
        ReadCase{"EndScreen", &ReadTable::ShowTimeUp, TickOutcome::Captured, {kAllScreensBox, kWholeClient}},
        ReadCase{"EndScreenWithOnlyItChecked",
                 [](RealStagesTick& t) {
                     ReadTable::ShowTimeUp(t);
                     ReadTable::CheckOnlyTimeUp(t);
                 },
                 TickOutcome::Captured,
                 {kTimeUpBox, kWholeClient}},
        ReadCase{"EndScreenGoneByTheWholeCopy",
                 &ReadTable::LeaveTimeUp,
                 TickOutcome::Idle,
                 {kAllScreensBox, kWholeClient, kWholeClient, kWholeClient}},
        ReadCase{"EndScreenWhoseWholeCopyFailed",
                 [](RealStagesTick& t) {
                     ReadTable::ShowTimeUp(t);
                     t.desktop.screen.afterRead = Image();  // a copy that fails would fail again
                 },
                 TickOutcome::Idle,
                 {kAllScreensBox, kWholeClient}},
        ReadCase{"Hotkey", &ReadTable::PressHotkey, TickOutcome::Captured, {kWholeClient}},
        ReadCase{"HotkeyOnAnEndScreen",
                 [](RealStagesTick& t) {
                     ReadTable::ShowTimeUp(t);
                     ReadTable::PressHotkey(t);
                 },
                 TickOutcome::Captured,
                 {kWholeClient}},
        ReadCase{"BlackGameWithTheHotkey",
                 [](RealStagesTick& t) {
                     t.desktop.screen.pixels = Image(640, 480);
                     ReadTable::PressHotkey(t);
                 },
                 TickOutcome::NoScreen,
                 {kWholeClient}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RealStagesTick, AnEndScreenAlreadySavedIsStillLookedAtInItsBoxEachTick) {
    Paint(kTimeUpSignature);
    EXPECT_EQ(tick.Run(), TickOutcome::Captured);
    EXPECT_EQ(tick.Run(), TickOutcome::AlreadyCaptured);
    EXPECT_EQ(desktop.screen.reads, (Reads{kAllScreensBox, kWholeClient, kAllScreensBox}));
}

// The box and the whole copy are two looks at a game that goes on: the picture written is always
// a frame in which the trigger's screen was recognised.
TEST_F(RealStagesTick, AnEndScreenGoneByTheWholeCopyIsNotShot) {
    ReadTable::LeaveTimeUp(*this);
    EXPECT_EQ(tick.Run(), TickOutcome::Idle);
    EXPECT_EQ(desktop.screen.reads, (Reads{kAllScreensBox, kWholeClient, kWholeClient, kWholeClient}))
        << "three whole copies, then the screen counts as gone";
    EXPECT_TRUE(stages.written.empty());
    EXPECT_FALSE(tick.AlreadyCaptured());
    EXPECT_EQ(navi.text, msg::kInitial) << "nothing to report, within ten seconds of the start";

    // Shown again, it is a new appearance: shot.
    Paint(kTimeUpSignature);
    EXPECT_EQ(tick.Run(), TickOutcome::Captured);
    EXPECT_EQ(stages.written.size(), 1u);
}

TEST_F(RealStagesTick, AnEndScreenStillShownInTheWholeCopyIsShotFromThatCopy) {
    constexpr Bgra kLater = MakeBgra(200, 10, 10);
    Paint(kTimeUpSignature);
    Image later(640, 480, kLater);  // the same end screen on another background
    PaintSignature(later, kTimeUpSignature);
    desktop.screen.afterRead = later;
    EXPECT_EQ(tick.Run(), TickOutcome::Captured);
    EXPECT_EQ(desktop.screen.reads, (Reads{kAllScreensBox, kWholeClient}));
    ASSERT_EQ(stages.pictures.size(), 1u);
    const Image& written = stages.pictures[0];
    ASSERT_EQ(written.Width(), 500);
    // Away from the sample points and the mosaic, the picture is the whole copy's colour.
    EXPECT_EQ(written.At(2, 2), kLater);
    EXPECT_EQ(written.At(497, 372), kLater);
}

// An end screen under an animation: the game's picture changes between every two looks, and the
// whole copy may fall on a frame without the screen. The tick looks again, up to three whole
// copies, and shoots the first that shows it; never a frame in which it was not recognised.
struct FlickerCase {
    const char* name;
    int framesWithoutTheScreen;  // after the frame the sample box saw, before the screen is back
    TickOutcome outcome;
    int wholeCopies;
};
void PrintTo(const FlickerCase& c, std::ostream* os) { *os << c.name; }

class FlickeringEndScreen : public RealStagesTick, public ::testing::WithParamInterface<FlickerCase> {};

TEST_P(FlickeringEndScreen, IsShotFromTheFirstWholeCopyThatShowsIt) {
    const FlickerCase& c = GetParam();
    constexpr Bgra kWithScreen = MakeBgra(200, 10, 10);
    constexpr Bgra kWithout = MakeBgra(20, 30, 90);
    Image shown(640, 480, kWithScreen);
    PaintSignature(shown, kTimeUpSignature);
    // One frame with the screen, then frames without it, over and over.
    desktop.screen.turns = {shown};
    for (int i = 0; i < c.framesWithoutTheScreen; ++i) desktop.screen.turns.push_back(Image(640, 480, kWithout));

    EXPECT_EQ(tick.Run(), c.outcome);
    Reads reads{kAllScreensBox};
    reads.insert(reads.end(), static_cast<std::size_t>(c.wholeCopies), kWholeClient);
    EXPECT_EQ(desktop.screen.reads, reads);
    EXPECT_EQ(desktop.screen.dcsTaken, desktop.screen.dcsReleased);
    if (c.outcome == TickOutcome::Captured) {
        ASSERT_EQ(stages.pictures.size(), 1u);
        // Away from the sample points and the mosaic, the frame in which the screen was seen.
        EXPECT_EQ(stages.pictures[0].At(2, 2), kWithScreen);
        EXPECT_EQ(stages.pictures[0].At(497, 372), kWithScreen);
        EXPECT_EQ(navi.text, msg::kShotOk.text);
    } else {
        EXPECT_TRUE(stages.written.empty()) << "a frame without the screen was written";
        EXPECT_EQ(navi.text, msg::kInitial);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, FlickeringEndScreen,
                         ::testing::Values(FlickerCase{"BackOnTheSecondCopy", 1, TickOutcome::Captured, 2},
                                           FlickerCase{"BackOnTheThirdCopy", 2, TickOutcome::Captured, 3},
                                           FlickerCase{"NotBackWithinThreeCopies", 3, TickOutcome::Idle, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hotkey shot needs no recognition: its one copy is the picture, whatever the game shows next.
TEST_F(RealStagesTick, AHotkeyShotIsItsOneCopy) {
    constexpr Bgra kFirst = MakeBgra(20, 30, 90);
    ReadTable::PressHotkey(*this);
    desktop.screen.afterRead = Image(640, 480, MakeBgra(200, 10, 10));
    EXPECT_EQ(tick.Run(), TickOutcome::Captured);
    EXPECT_EQ(desktop.screen.reads, Reads{kWholeClient});
    ASSERT_EQ(stages.pictures.size(), 1u);
    EXPECT_EQ(stages.pictures[0].At(2, 2), kFirst);
    EXPECT_EQ(stages.pictures[0].At(497, 372), kFirst);
}

TEST_F(RealStagesTick, QuietPlayReplacesAnOldErrorWithARemarkAfterTenSeconds) {
    navi.text = "うまく画面が見えませんねー";  // left by an earlier tick at time 0
    navi.isError = true;
    clock.ms = 9999;
    EXPECT_EQ(tick.Run(), TickOutcome::Idle);
    EXPECT_EQ(navi.sets, 0);

    // Every remark may be drawn with the default settings, so the first quiet tick shows one.
    clock.ms = 10000;
    EXPECT_EQ(tick.Run(), TickOutcome::Idle);
    std::vector<std::string> remarks;
    for (const IdleRemark& r : kIdleRemarks) remarks.emplace_back(r.text);
    EXPECT_NE(std::find(remarks.begin(), remarks.end(), navi.text), remarks.end()) << navi.text;
    EXPECT_FALSE(navi.isError);
}

}  // namespace
}  // namespace orb
