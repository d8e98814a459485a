// The capture tick driven with the real decision stages (size, save path, settings check,
// triggers, idle chatter) over fakes; only naming, composing and writing are recorded.
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EndScreenNames.h"
#include "Fakes.h"
#include "ImagingFakes.h"
#include "capture/CaptureParameters.h"
#include "capture/CaptureTick.h"
#include "capture/IdleChatter.h"
#include "recognition/Triggers.h"
#include "texts/IdleRemarks.h"

namespace orb {
namespace {

using namespace orb::fakes;
using namespace orb::testing_support;

// The minute stamp of the fake clock's time, 2007-03-23 14:39.
constexpr char kStamp[] = " 07年03月23日 14時39分";

struct ComposeCall {
    int clientWidth;
    int clientHeight;
    OutputSize size;
};

// The real trigger search; composition and writing recorded instead of done.
class RealDecisionStages : public ICaptureStages {
public:
    explicit RealDecisionStages(IKeyboard& keyboard) : m_triggers(keyboard) {}

    std::optional<Trigger> FindTrigger(GameWindow& game, const CaptureSettings& settings) override {
        return m_triggers.FindTrigger(game, settings);
    }
    ComposedFrame ComposeFrame(GameWindow& game, const ShotPlan& plan) override {
        composed.push_back({game.clientRect.Width(), game.clientRect.Height(), plan.size});
        return ComposedFrame{&m_frame, false};
    }
    bool WriteImageFile(ISurface* frame, const std::string& fileName, const ShotPlan&) override {
        EXPECT_EQ(frame, &m_frame) << "the composed picture is written";
        written.push_back(fileName);
        return true;
    }

    std::vector<ComposeCall> composed;
    std::vector<std::string> written;

private:
    TriggerDetector m_triggers;
    FakeSurface m_frame{4, 3};
};

class RealStagesTick : public ::testing::Test {
protected:
    RealStagesTick() {
        files.AddFile("imgctl.dll", "MZ");
        files.AddDirectory(R"(C:\Tools)");
        SetClient(640, 480);
    }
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

    FakeDesktop desktop;
    FakeClock clock;
    FakeNavi navi{clock};
    FakeSettings settings;
    FakeFileSystem files;
    FakeImageLibrary library{files};
    FakeKeyboard keyboard;
    RealDecisionStages stages{keyboard};
    CaptureTick tick{TickServices{kMainWindow, desktop, clock, navi, settings, files, library, R"(C:\Tools)"}, stages};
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
    EXPECT_EQ(desktop.screen.pixelReads, 0);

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
    EXPECT_LE(desktop.screen.pixelReads, 18);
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

TEST_F(RealStagesTick, HotkeyShotReadsNoPixel) {
    settings.settings.chkKey = 1;
    settings.settings.cmbKey = "K";
    keyboard.state['K'] = 0x8000;
    EXPECT_EQ(tick.Run(), TickOutcome::Captured);
    EXPECT_EQ(stages.written, std::vector<std::string>{std::string(R"(C:\Tools\手動保存)") + kStamp});
    EXPECT_EQ(desktop.screen.pixelReads, 0);
    // Still held: no second shot, and the plain screen is read once per end-screen test.
    EXPECT_EQ(tick.Run(), TickOutcome::Idle);
    EXPECT_EQ(stages.written.size(), 1u);
    EXPECT_EQ(desktop.screen.pixelReads, 3);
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
