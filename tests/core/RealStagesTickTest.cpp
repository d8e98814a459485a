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

// The real trigger search and composition, each composition recorded; the writing recorded
// instead of done.
class RealDecisionStages : public ICaptureStages {
public:
    explicit RealDecisionStages(IKeyboard& keyboard) : m_triggers(keyboard) {}

    std::optional<Trigger> FindTrigger(GameWindow& game, const CaptureSettings& settings) override {
        return m_triggers.FindTrigger(game, settings);
    }
    ComposedFrame ComposeFrame(GameWindow& game, const ShotPlan& plan) override {
        composed.push_back({game.clientRect.Width(), game.clientRect.Height(), plan.size});
        return m_composer.ComposeFrame(game, plan);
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
    TriggerDetector m_triggers;
    FakeSurface m_picBuf{4, 3};
    FrameComposer m_composer{m_picBuf};
};

class RealStagesTick : public ::testing::Test, public TickWorld {
public:
    RealStagesTick() { SetClient(640, 480); }
    void SetClient(int width, int height) {
        desktop.client = ClientRect{0, 0, width, height};
        desktop.screen.pixels = Image(width, height, MakeBgra(20, 30, 90));
    }
    // Paints a signature at its reference positions times `scale`.
    void PaintAtScale(const Signature& signature, int scale) {
        for (const SamplePoint& p : signature) {
            desktop.screen.pixels.At(p.x * scale, p.y * scale) = MakeBgra(
                static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g), static_cast<std::uint8_t>(p.b));
        }
    }
    // The player touches the settings (main window in front), then goes back to the game.
    void TouchSettings() {
        desktop.foreground = kMainWindow;
        ASSERT_EQ(tick.Run(), TickOutcome::SettingsEditing);
        desktop.foreground = kOtherWindow;
    }

    FakeKeyboard keyboard;
    RealDecisionStages stages{keyboard};
    CaptureTick tick{Services(), stages};
};

TEST_F(RealStagesTick, FailingCheckShowsItsRedMessageOnEveryTickUntilFixed) {
    files.entries.erase("imgctl.dll");
    PaintAtScale(kTimeUpSignature, 1);
    TouchSettings();

    clock.ms = 1000;
    EXPECT_EQ(tick.Run(), TickOutcome::CheckFailed);
    EXPECT_EQ(navi.text, "imgctl.dllがないのだー");
    EXPECT_TRUE(navi.isError);
    const int setsAfterFirst = navi.sets;
    clock.ms = 2000;
    EXPECT_EQ(tick.Run(), TickOutcome::CheckFailed);
    EXPECT_EQ(navi.sets, setsAfterFirst);  // the same text is not shown again
    EXPECT_EQ(desktop.screen.reads, 0);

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
    ::testing::Values(
        FailingSettingsCase{"DefaultsOnASmallGame", [](CaptureSettings&) {}, 400, 300, "幅がでかすぎですがなー"},
        FailingSettingsCase{"NoCondition", [](CaptureSettings& s) { s.chkTimeUp = s.chkGameSet = s.chkSurvival = 0; },
                            640, 480, "保存条件を指定してくれませんとー"},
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
    PaintAtScale(*c.screen, c.scale);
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
    EXPECT_EQ(desktop.screen.reads, 1) << "the shot is made from the frame the screen was found in";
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

TEST_F(RealStagesTick, AHotkeyShotReadsTheGameOnce) {
    settings.settings.chkKey = 1;
    settings.settings.cmbKey = "K";
    keyboard.state['K'] = 0x8000;
    EXPECT_EQ(tick.Run(), TickOutcome::Captured);
    EXPECT_EQ(stages.written, std::vector<std::string>{std::string(R"(C:\Tools\手動保存)") + kStamp});
    EXPECT_EQ(desktop.screen.reads, 1);
    // Still held: no second shot, and the plain screen is read once for all three end screens.
    EXPECT_EQ(tick.Run(), TickOutcome::Idle);
    EXPECT_EQ(stages.written.size(), 1u);
    EXPECT_EQ(desktop.screen.reads, 2);
}

// How often a tick reads the game's window (each read one copy of its client area), by how the
// tick goes: never before it may shoot, once when it looks for an end screen or shoots.
struct ReadCountCase {
    const char* name;
    void (*set)(RealStagesTick&);
    TickOutcome outcome;
    int reads;
};
void PrintTo(const ReadCountCase& c, std::ostream* os) { *os << c.name; }

class ReadCountTable : public RealStagesTick, public ::testing::WithParamInterface<ReadCountCase> {
public:
    static void PressHotkey(RealStagesTick& t) {
        t.settings.settings.chkKey = 1;
        t.keyboard.state['C'] = 0x8000;
    }
    static void ShowTimeUp(RealStagesTick& t) { t.PaintAtScale(kTimeUpSignature, 1); }
};

TEST_P(ReadCountTable, ReadsTheGameAtMostOnceATick) {
    const ReadCountCase& c = GetParam();
    c.set(*this);
    EXPECT_EQ(tick.Run(), c.outcome);
    EXPECT_EQ(desktop.screen.reads, c.reads);
    EXPECT_EQ(desktop.screen.dcsTaken, desktop.screen.dcsReleased);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, ReadCountTable,
    ::testing::Values(
        ReadCountCase{"ToolInFront", [](RealStagesTick& t) { t.desktop.foreground = kMainWindow; },
                      TickOutcome::SettingsEditing, 0},
        ReadCountCase{"NoGame", [](RealStagesTick& t) { t.desktop.gameRunning = false; }, TickOutcome::NoGame, 0},
        ReadCountCase{"SettingsNotYetPassed",
                      [](RealStagesTick& t) {
                          ReadCountTable::ShowTimeUp(t);
                          t.files.entries.erase("imgctl.dll");
                          t.TouchSettings();
                      },
                      TickOutcome::CheckFailed, 0},
        ReadCountCase{"NoDeviceContext", [](RealStagesTick& t) { t.desktop.dcAvailable = false; },
                      TickOutcome::NoScreen, 0},
        ReadCountCase{"Minimized", [](RealStagesTick& t) { t.desktop.client = ClientRect{}; }, TickOutcome::Idle, 0},
        ReadCountCase{"MinimizedWithTheHotkey",
                      [](RealStagesTick& t) {
                          t.desktop.client = ClientRect{};
                          ReadCountTable::PressHotkey(t);
                      },
                      TickOutcome::NoScreen, 0},
        ReadCountCase{"NoEndScreenCheckedNorHotkey",
                      [](RealStagesTick& t) {
                          ReadCountTable::ShowTimeUp(t);
                          t.settings.settings.chkTimeUp = t.settings.settings.chkGameSet =
                              t.settings.settings.chkSurvival = 0;
                      },
                      TickOutcome::Idle, 0},
        ReadCountCase{"Play", [](RealStagesTick&) {}, TickOutcome::Idle, 1},
        ReadCountCase{"PlayWithTheHotkeyChecked",
                      [](RealStagesTick& t) { t.settings.settings.chkKey = 1; }, TickOutcome::Idle, 1},
        ReadCountCase{"EndScreen", &ReadCountTable::ShowTimeUp, TickOutcome::Captured, 1},
        ReadCountCase{"Hotkey", &ReadCountTable::PressHotkey, TickOutcome::Captured, 1},
        ReadCountCase{"HotkeyOnAnEndScreen",
                      [](RealStagesTick& t) {
                          ReadCountTable::ShowTimeUp(t);
                          ReadCountTable::PressHotkey(t);
                      },
                      TickOutcome::Captured, 1},
        ReadCountCase{"BlackGameWithTheHotkey",
                      [](RealStagesTick& t) {
                          t.desktop.screen.pixels = Image(640, 480);
                          ReadCountTable::PressHotkey(t);
                      },
                      TickOutcome::NoScreen, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RealStagesTick, AnEndScreenAlreadySavedIsStillLookedAtOnceATick) {
    PaintAtScale(kTimeUpSignature, 1);
    EXPECT_EQ(tick.Run(), TickOutcome::Captured);
    EXPECT_EQ(tick.Run(), TickOutcome::AlreadyCaptured);
    EXPECT_EQ(desktop.screen.reads, 2);
}

// The picture written is the frame whose pixels matched, even when the game has moved on by the
// time the picture is made: here every later look would show the same end screen on another
// background.
TEST_F(RealStagesTick, TheShotIsTheFrameThatWasRecognised) {
    constexpr Bgra kFirst = MakeBgra(20, 30, 90);
    constexpr Bgra kLater = MakeBgra(200, 10, 10);
    for (const bool hotkey : {false, true}) {
        SCOPED_TRACE(hotkey ? "hotkey" : "end screen");
        stages.pictures.clear();
        keyboard.state['C'] = hotkey ? 0x8000 : 0;
        settings.settings.chkKey = hotkey ? 1 : 0;
        SetClient(640, 480);
        PaintAtScale(kTimeUpSignature, 1);
        Image later(640, 480, kLater);
        for (const SamplePoint& p : kTimeUpSignature)
            later.At(p.x, p.y) = MakeBgra(static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                                          static_cast<std::uint8_t>(p.b));
        desktop.screen.afterRead = later;
        const int readsBefore = desktop.screen.reads;

        EXPECT_EQ(tick.Run(), TickOutcome::Captured);
        EXPECT_EQ(desktop.screen.reads - readsBefore, 1);
        ASSERT_EQ(stages.pictures.size(), 1u);
        const Image& written = stages.pictures[0];
        ASSERT_EQ(written.Width(), 500);
        // Away from the sample points and the mosaic, the picture is the first frame's colour.
        EXPECT_EQ(written.At(2, 2), kFirst);
        EXPECT_EQ(written.At(497, 372), kFirst);
        desktop.screen.afterRead.reset();
    }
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
