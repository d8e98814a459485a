#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fakes.h"
#include "capture/CaptureTick.h"
#include "capture/Messages.h"

namespace orb {
namespace {

using namespace orb::fakes;

// Stages whose answers the test sets and whose calls it records, in order.
class ScriptedStages : public ICaptureStages {
public:
    std::optional<std::string> checkResult;
    std::optional<std::string> trigger;
    std::optional<std::string> idleMessage;
    bool writeResult = true;
    std::vector<std::string> calls;
    std::string lastFileName;
    LocalTime lastNow;

    OutputSize ComputeOutputSize(const CaptureSettings&, int w, int h) override {
        calls.push_back("size");
        return OutputSize{static_cast<float>(w) / 2, static_cast<float>(h) / 2};
    }
    std::string GetSavePath(const std::string& dirText) override {
        calls.push_back("path");
        return "C:\\Tools\\" + dirText;
    }
    std::optional<std::string> CheckSettings(const CaptureSettings&, OutputSize, int, int, const std::string&) override {
        calls.push_back("check");
        return checkResult;
    }
    std::optional<std::string> FindTrigger(GameWindow& game, const CaptureSettings&) override {
        calls.push_back("trigger");
        EXPECT_NE(game.hDC, nullptr) << "triggers read pixels through the device context";
        return trigger;
    }
    std::optional<std::string> PickIdleMessage(const CaptureSettings&) override {
        calls.push_back("idle");
        return idleMessage;
    }
    std::string MakeFileName(const std::string& savePath, const std::string& reason, const LocalTime& now) override {
        calls.push_back("name");
        lastNow = now;
        madeName = savePath + reason + " stamp";
        return madeName;
    }
    void ComposeFrame(GameWindow& game, OutputSize, const CaptureSettings&) override {
        calls.push_back("compose");
        EXPECT_EQ(game.fileName, madeName) << "the file name is made before the frame is composed";
    }
    bool WriteImageFile(const std::string& fileName, const CaptureSettings&) override {
        calls.push_back("write");
        lastFileName = fileName;
        return writeResult;
    }
    std::string madeName;
};

class CaptureTickTest : public ::testing::Test {
protected:
    FakeDesktop desktop;
    FakeClock clock;
    FakeNavi navi;
    FakeSettings settings;
    ScriptedStages stages;
    CaptureTick tick{kMainWindow, desktop, clock, navi, settings, stages};

    TickOutcome RunAt(std::uint32_t ms) {
        clock.ms = ms;
        stages.calls.clear();
        return tick.Run();
    }
};

TEST_F(CaptureTickTest, StartsCleanWithTheInitialLine) {
    EXPECT_FALSE(tick.SettingsDirty());
    EXPECT_FALSE(tick.AlreadyCaptured());
    EXPECT_EQ(tick.LastNaviTime(), 0u);
    EXPECT_EQ(navi.text, msg::kInitial);
}

TEST_F(CaptureTickTest, MainWindowInFrontShowsEditingOnceAndMarksSettingsDirty) {
    desktop.foreground = kMainWindow;
    EXPECT_EQ(RunAt(1000), TickOutcome::SettingsEditing);
    EXPECT_EQ(navi.text, msg::kEditingSettings);
    EXPECT_FALSE(navi.isError);
    EXPECT_TRUE(tick.SettingsDirty());
    EXPECT_EQ(tick.LastNaviTime(), 1000u);
    EXPECT_TRUE(stages.calls.empty()) << "nothing else runs while the settings are edited";

    // Later ticks with the window still in front show nothing new, even after another message.
    navi.text = "something else";
    const int setsBefore = navi.sets;
    EXPECT_EQ(RunAt(2000), TickOutcome::SettingsEditing);
    EXPECT_EQ(navi.sets, setsBefore);
    EXPECT_EQ(navi.text, "something else");
    EXPECT_EQ(tick.LastNaviTime(), 1000u);
    EXPECT_EQ(settings.reads, 0) << "the settings are not read while being edited";
}

TEST_F(CaptureTickTest, MissingGameShowsRedMessageAndKeepsSettingsState) {
    desktop.gameRunning = false;
    EXPECT_EQ(RunAt(500), TickOutcome::NoGame);
    EXPECT_EQ(navi.text, msg::kNoGame);
    EXPECT_TRUE(navi.isError);
    EXPECT_EQ(desktop.lastTitle, "MeteosOnline");
    EXPECT_FALSE(tick.SettingsDirty());
    EXPECT_TRUE(stages.calls.empty());

    // A persisting condition leaves the message standing and does not refresh the time.
    EXPECT_EQ(RunAt(1500), TickOutcome::NoGame);
    EXPECT_EQ(tick.LastNaviTime(), 500u);

    // With the settings dirty, a missing game leaves them dirty.
    desktop.foreground = kMainWindow;
    RunAt(2500);
    desktop.foreground = kOtherWindow;
    RunAt(3500);
    EXPECT_TRUE(tick.SettingsDirty());
}

TEST_F(CaptureTickTest, CleanSettingsAreNotCheckedButSizeAndPathAreComputedEveryTick) {
    desktop.client = ClientRect{0, 0, 800, 600};
    settings.settings.txtDir = "shots";
    EXPECT_EQ(RunAt(20000), TickOutcome::Idle);
    EXPECT_EQ(stages.calls, (std::vector<std::string>{"size", "path", "trigger", "idle"}));
    EXPECT_EQ(tick.LastOutputSize(), (OutputSize{400, 300}));
    EXPECT_EQ(tick.LastSavePath(), "C:\\Tools\\shots");
    EXPECT_EQ(settings.reads, 1) << "settings are read afresh on every tick";
    RunAt(21000);
    EXPECT_EQ(settings.reads, 2);
}

TEST_F(CaptureTickTest, FailingCheckRepeatsUntilFixedThenCapturesInTheSameTick) {
    desktop.foreground = kMainWindow;
    RunAt(1000);
    desktop.foreground = kOtherWindow;
    stages.checkResult = "幅がでかすぎですがなー";
    stages.trigger = "TimeUp";

    EXPECT_EQ(RunAt(2000), TickOutcome::CheckFailed);
    EXPECT_EQ(navi.text, "幅がでかすぎですがなー");
    EXPECT_TRUE(navi.isError);
    EXPECT_TRUE(tick.SettingsDirty());
    EXPECT_EQ(stages.calls, (std::vector<std::string>{"size", "path", "check"}));
    EXPECT_EQ(desktop.screen.dcsTaken, 0) << "no device context is taken before the check passes";

    EXPECT_EQ(RunAt(3000), TickOutcome::CheckFailed);
    EXPECT_TRUE(tick.SettingsDirty());

    stages.checkResult.reset();
    EXPECT_EQ(RunAt(4000), TickOutcome::Captured);
    EXPECT_FALSE(tick.SettingsDirty());
    EXPECT_EQ(stages.calls, (std::vector<std::string>{"size", "path", "check", "trigger", "name", "compose", "write"}));
    EXPECT_EQ(navi.text, msg::kShotOk);
    EXPECT_FALSE(navi.isError);

    // Once passed, the check does not run again until the window is in front once more.
    stages.trigger.reset();
    RunAt(5000);
    EXPECT_EQ(std::count(stages.calls.begin(), stages.calls.end(), "check"), 0);
}

TEST_F(CaptureTickTest, NoDeviceContextShowsRedMessage) {
    desktop.dcAvailable = false;
    EXPECT_EQ(RunAt(1000), TickOutcome::NoScreen);
    EXPECT_EQ(navi.text, msg::kNoScreen);
    EXPECT_TRUE(navi.isError);
    EXPECT_EQ(std::count(stages.calls.begin(), stages.calls.end(), "trigger"), 0);
}

TEST_F(CaptureTickTest, EveryTickThatTakesTheDeviceContextReleasesIt) {
    stages.trigger = "GameSet";
    RunAt(1000);                 // capture
    RunAt(2000);                 // already captured
    stages.trigger.reset();
    RunAt(3000);                 // idle
    stages.trigger = "TimeUp";
    stages.writeResult = false;
    RunAt(4000);                 // write fails
    EXPECT_EQ(desktop.screen.dcsTaken, 4);
    EXPECT_EQ(desktop.screen.dcsReleased, 4);
}

TEST_F(CaptureTickTest, CaptureUsesOneTimeAndNamesTheFileFromTheReason) {
    stages.trigger = "TimeUp";
    clock.now = LocalTime{2010, 1, 1, 9, 5, 59};
    settings.settings.txtDir = "out\\";
    EXPECT_EQ(RunAt(1000), TickOutcome::Captured);
    EXPECT_EQ(stages.lastFileName, "C:\\Tools\\out\\TimeUp stamp");
    EXPECT_EQ(stages.lastNow.minute, 5);
    EXPECT_EQ(stages.lastNow.hour, 9);
}

TEST_F(CaptureTickTest, OneAppearanceOfAnEndScreenGivesOneFile) {
    stages.trigger = "TimeUp";
    EXPECT_EQ(RunAt(1000), TickOutcome::Captured);
    EXPECT_TRUE(tick.AlreadyCaptured());
    const int setsAfterShot = navi.sets;
    EXPECT_EQ(RunAt(2000), TickOutcome::AlreadyCaptured);
    EXPECT_EQ(RunAt(3000), TickOutcome::AlreadyCaptured);
    EXPECT_EQ(navi.sets, setsAfterShot) << "a skipped shot shows no message";
    EXPECT_EQ(std::count(stages.calls.begin(), stages.calls.end(), "write"), 0);

    // The screen goes away for a tick: the next appearance is shot again.
    stages.trigger.reset();
    EXPECT_EQ(RunAt(4000), TickOutcome::Idle);
    EXPECT_FALSE(tick.AlreadyCaptured());
    stages.trigger = "GameSet";
    EXPECT_EQ(RunAt(5000), TickOutcome::Captured);
}

TEST_F(CaptureTickTest, FailedWriteShowsRedAndRetriesNextTick) {
    stages.trigger = "Survival";
    stages.writeResult = false;
    EXPECT_EQ(RunAt(1000), TickOutcome::WriteFailed);
    EXPECT_EQ(navi.text, msg::kShotFailed);
    EXPECT_TRUE(navi.isError);
    EXPECT_FALSE(tick.AlreadyCaptured());

    stages.writeResult = true;
    EXPECT_EQ(RunAt(2000), TickOutcome::Captured);
    EXPECT_EQ(navi.text, msg::kShotOk);
    EXPECT_FALSE(navi.isError);
}

TEST_F(CaptureTickTest, HotkeyShotsDoNotBlockTheEndScreenAndAreNeverSkipped) {
    stages.trigger = kManualReason;
    EXPECT_EQ(RunAt(1000), TickOutcome::Captured);
    EXPECT_FALSE(tick.AlreadyCaptured());

    // An end screen right after the key press is still shot.
    stages.trigger = "TimeUp";
    EXPECT_EQ(RunAt(2000), TickOutcome::Captured);
    EXPECT_TRUE(tick.AlreadyCaptured());

    // A key press while that saved end screen is still showing is shot as well.
    stages.trigger = kManualReason;
    EXPECT_EQ(RunAt(3000), TickOutcome::Captured);
    EXPECT_EQ(stages.lastFileName, "C:\\Tools\\手動保存 stamp");
}

struct QuietCase {
    std::uint32_t lastChange;
    std::uint32_t now;
    bool asksForRemark;
};

class IdleQuietTable : public CaptureTickTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(IdleQuietTable, RemarksOnlyAfterTenQuietSeconds) {
    const QuietCase c = GetParam();
    // Put a message on the line at `lastChange`.
    desktop.gameRunning = false;
    RunAt(c.lastChange);
    ASSERT_EQ(tick.LastNaviTime(), c.lastChange);
    desktop.gameRunning = true;

    stages.idleMessage = "あっー";
    EXPECT_EQ(RunAt(c.now), TickOutcome::Idle);
    const bool asked = std::count(stages.calls.begin(), stages.calls.end(), "idle") == 1;
    EXPECT_EQ(asked, c.asksForRemark);
    if (c.asksForRemark) {
        EXPECT_EQ(navi.text, "あっー");
        EXPECT_FALSE(navi.isError) << "a remark replaces the red message in black";
        EXPECT_EQ(tick.LastNaviTime(), c.now);
    } else {
        EXPECT_EQ(navi.text, msg::kNoGame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdleQuietTable,
    ::testing::Values(QuietCase{1000, 10999, false}, QuietCase{1000, 11000, true}, QuietCase{1000, 50000, true},
                      // Across the wrap of the 32-bit counter.
                      QuietCase{0xFFFFF000u, 0xFFFFF000u + 9999u, false},
                      QuietCase{0xFFFFF000u, 0xFFFFF000u + 10000u, true},
                      QuietCase{0xFFFFFFFFu, 9998u, false}, QuietCase{0xFFFFFFFFu, 9999u, true}));

TEST_F(CaptureTickTest, RemarkEqualToTheLineOrNoRemarkKeepsTheTime) {
    desktop.gameRunning = false;
    RunAt(1000);
    desktop.gameRunning = true;

    stages.idleMessage.reset();
    RunAt(20000);
    EXPECT_EQ(tick.LastNaviTime(), 1000u);
    EXPECT_EQ(navi.text, msg::kNoGame);

    stages.idleMessage = msg::kNoGame;  // equal text: ShowNavi changes nothing
    RunAt(21000);
    EXPECT_EQ(tick.LastNaviTime(), 1000u);
    EXPECT_TRUE(navi.isError);
}

TEST_F(CaptureTickTest, NoTriggerClearsAlreadyCapturedEvenWithinTheQuietTime) {
    stages.trigger = "TimeUp";
    RunAt(1000);
    ASSERT_TRUE(tick.AlreadyCaptured());
    stages.trigger.reset();
    RunAt(2000);
    EXPECT_FALSE(tick.AlreadyCaptured());
    EXPECT_EQ(std::count(stages.calls.begin(), stages.calls.end(), "idle"), 0);
}

TEST_F(CaptureTickTest, ShowNaviIgnoresAnEqualTextAndStampsTheTimeOtherwise) {
    clock.ms = 777;
    tick.ShowNavi(msg::kInitial, true);
    EXPECT_EQ(navi.sets, 0);
    EXPECT_EQ(tick.LastNaviTime(), 0u);
    EXPECT_FALSE(navi.isError);

    tick.ShowNavi("x", true);
    EXPECT_EQ(navi.sets, 1);
    EXPECT_TRUE(navi.isError);
    EXPECT_EQ(tick.LastNaviTime(), 777u);
}

}  // namespace
}  // namespace orb
