#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fakes.h"
#include "ImagingFakes.h"
#include "TickWorld.h"
#include "capture/CaptureTick.h"
#include "capture/NavigatorMessages.h"
#include "capture/SettingsCheck.h"
#include "imaging/FileNaming.h"
#include "texts/Messages.h"

namespace orb {
namespace {

using namespace orb::fakes;

// Stages whose answers the test sets and whose calls it records, in order.
class ScriptedStages : public ICaptureStages {
public:
    std::optional<Trigger> trigger;
    bool gameUnseen = false;  // the composition finds the game minimized or pure black
    bool screenGone = false;  // the whole copy no longer shows the end screen
    bool writeResult = true;
    std::vector<std::string> calls;
    std::string lastFileName;
    ShotPlan lastPlan;

    std::optional<Trigger> FindTrigger(IGameLook&, const CaptureSettings&) override {
        calls.push_back("trigger");
        return trigger;
    }
    ShotResult LookAndComposeShot(IGameLook&, Trigger shotTrigger, const ShotPlan& plan) override {
        calls.push_back("compose");
        EXPECT_EQ(std::optional(shotTrigger), trigger) << "the shot is of the trigger that fired";
        if (screenGone) return ShotResult{.screenGone = true};
        lastPlan = plan;
        if (clock != nullptr) {
            // The composition runs into the next minute; the shot keeps the minute it began in.
            composeStart = clock->now;
            ++clock->now.minute;
        }
        return ShotResult{.composed =
                              gameUnseen ? ComposedFrame{.gameUnseen = true} : ComposedFrame{.picture = &frame}};
    }
    bool WriteImageFile(ISurface* written, const std::string& fileName, const ShotPlan&) override {
        calls.push_back("write");
        EXPECT_EQ(written, &frame) << "the composed picture is written";
        if (clock != nullptr) {
            const std::string stamp = MakeFileName("", "", composeStart);
            EXPECT_TRUE(fileName.size() >= stamp.size() &&
                        fileName.compare(fileName.size() - stamp.size(), stamp.size(), stamp) == 0)
                << fileName << ": the file name is made before the frame is composed";
            clock->now = composeStart;
        }
        lastFileName = fileName;
        return writeResult;
    }
    FakeClock* clock = nullptr;  // when set, each composition moves it on by a minute
    LocalTime composeStart;
    FakeSurface frame{4, 3};
};

class CaptureTickTest : public ::testing::Test, protected TickWorld {
protected:
    CaptureTickTest() {
        stages.clock = &clock;
        files.AddDirectory(R"(C:\Tools\shots)");
        files.AddDirectory(R"(C:\Tools\out)");
    }

    ScriptedStages stages;
    CaptureTick tick{Services(), stages};

    // Every tick also holds the table of messages to the tick: a message the tick shows is a row
    // of it, and the tick ends as that row says.
    TickOutcome RunAt(std::uint32_t ms) {
        clock.ms = ms;
        stages.calls.clear();
        navi.lastShown.reset();
        const TickOutcome outcome = tick.Run();
        EXPECT_EQ(navi.DisagreementWith(outcome), "");
        return outcome;
    }
};

// Every way a tick ends is said on the line by some message, except a repeat of a screen already
// saved, which leaves the line as it stands.
TEST(NavigatorMessages, EveryWayATickEndsButARepeatHasItsMessages) {
    for (const TickOutcome outcome : kTickOutcomes) {
        bool said = false;
        for (const NavigatorMessage& row : kNavigatorMessages) said = said || row.outcome == outcome;
        EXPECT_EQ(said, outcome != TickOutcome::AlreadyCaptured) << TickOutcomeName(outcome);
    }
}

// The minute stamp of the fake clock's time, 2007-03-23 14:39.
constexpr char kStamp[] = " 07年03月23日 14時39分";

// The window shows the line's initial text (FormMainTest); the tick leaves it standing until it
// has something to say, and counts the quiet time from the timer's zero.
TEST_F(CaptureTickTest, StartsCleanAndLeavesTheInitialLineUntilItHasSomethingToSay) {
    EXPECT_FALSE(tick.SettingsDirty());
    EXPECT_FALSE(tick.AlreadyCaptured());
    EXPECT_EQ(navi.LastChange(), 0u);
    EXPECT_EQ(navi.sets, 0) << "made, the tick writes nothing on the line";

    // The tick's chatter draws what a fresh one draws: a remark other than the initial text.
    const std::optional<Message> remark = IdleChatter{}.Pick(settings.settings);
    ASSERT_TRUE(remark.has_value());
    ASSERT_STRNE(remark->text, msg::kInitial);
    EXPECT_EQ(RunAt(9999), TickOutcome::Idle);
    EXPECT_EQ(navi.sets, 0) << "within ten seconds of the start no remark replaces the initial text";
    EXPECT_EQ(RunAt(10000), TickOutcome::Idle);
    EXPECT_EQ(navi.text, remark->text) << "ten quiet seconds after the start, a remark";
    EXPECT_EQ(navi.LastChange(), 10000u);
}

TEST_F(CaptureTickTest, MainWindowInFrontShowsEditingOnceAndMarksSettingsDirty) {
    desktop.foreground = kMainWindow;
    EXPECT_EQ(RunAt(1000), TickOutcome::SettingsEditing);
    EXPECT_EQ(navi.text, msg::kEditingSettings.text);
    EXPECT_FALSE(navi.isError);
    EXPECT_TRUE(tick.SettingsDirty());
    EXPECT_EQ(navi.LastChange(), 1000u);
    EXPECT_TRUE(stages.calls.empty()) << "nothing else runs while the settings are edited";

    // Later ticks with the window still in front show nothing new, even after another message.
    navi.text = "something else";
    const int setsBefore = navi.sets;
    EXPECT_EQ(RunAt(2000), TickOutcome::SettingsEditing);
    EXPECT_EQ(navi.sets, setsBefore);
    EXPECT_EQ(navi.text, "something else");
    EXPECT_EQ(navi.LastChange(), 1000u);
    EXPECT_EQ(settings.reads, 0) << "the settings are not read while being edited";
}

TEST_F(CaptureTickTest, MissingGameShowsRedMessageAndKeepsSettingsState) {
    desktop.gameRunning = false;
    EXPECT_EQ(RunAt(500), TickOutcome::NoGame);
    EXPECT_EQ(navi.text, msg::kNoGame.text);
    EXPECT_TRUE(navi.isError);
    EXPECT_EQ(desktop.lastTitle, "MeteosOnline");
    EXPECT_FALSE(tick.SettingsDirty());
    EXPECT_TRUE(stages.calls.empty());

    // A persisting condition leaves the message standing and does not refresh the time.
    EXPECT_EQ(RunAt(1500), TickOutcome::NoGame);
    EXPECT_EQ(navi.LastChange(), 500u);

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
    settings.settings.txtWidth = "400";
    files.entries.erase("imgctl.dll");  // would fail the check, which does not run
    stages.trigger = Trigger::TimeUp;
    EXPECT_EQ(RunAt(20000), TickOutcome::Captured);
    EXPECT_EQ(stages.calls, (std::vector<std::string>{"trigger", "compose", "write"}));
    EXPECT_EQ(stages.lastPlan.size, (OutputSize{400, 300}));
    EXPECT_EQ(stages.lastFileName, std::string("C:\\Tools\\shots\\TimeUp") + kStamp);
    EXPECT_EQ(settings.reads, 1) << "settings are read afresh on every tick";
    RunAt(21000);
    EXPECT_EQ(settings.reads, 2);
}

TEST_F(CaptureTickTest, FailingCheckRepeatsUntilFixedThenCapturesInTheSameTick) {
    desktop.foreground = kMainWindow;
    RunAt(1000);
    desktop.foreground = kOtherWindow;
    settings.settings.txtWidth = "641";
    stages.trigger = Trigger::TimeUp;

    EXPECT_EQ(RunAt(2000), TickOutcome::CheckFailed);
    EXPECT_EQ(navi.text, msg::kWidthTooLarge.text);
    EXPECT_TRUE(navi.isError);
    EXPECT_TRUE(tick.SettingsDirty());
    EXPECT_TRUE(stages.calls.empty());
    EXPECT_EQ(desktop.screen.dcsTaken, 0) << "no device context is taken before the check passes";

    EXPECT_EQ(RunAt(3000), TickOutcome::CheckFailed);
    EXPECT_TRUE(tick.SettingsDirty());

    settings.settings.txtWidth = "640";
    EXPECT_EQ(RunAt(4000), TickOutcome::Captured);
    EXPECT_FALSE(tick.SettingsDirty());
    EXPECT_EQ(stages.calls, (std::vector<std::string>{"trigger", "compose", "write"}));
    EXPECT_EQ(navi.text, msg::kShotOk.text);
    EXPECT_FALSE(navi.isError);

    // Once passed, the check does not run again until the window is in front once more.
    stages.trigger.reset();
    settings.settings.txtWidth = "641";
    EXPECT_EQ(RunAt(5000), TickOutcome::Idle);
}

TEST_F(CaptureTickTest, NoDeviceContextShowsRedMessage) {
    desktop.dcAvailable = false;
    EXPECT_EQ(RunAt(1000), TickOutcome::NoScreen);
    EXPECT_EQ(navi.text, msg::kNoScreen.text);
    EXPECT_TRUE(navi.isError);
    EXPECT_EQ(std::count(stages.calls.begin(), stages.calls.end(), "trigger"), 0);
}

TEST_F(CaptureTickTest, AShotOfAGameThatCannotBeSeenIsSaidSoAndWritesNothing) {
    for (const Trigger trigger : {Trigger::HotKey, Trigger::TimeUp}) {
        SCOPED_TRACE(static_cast<int>(trigger));
        stages.trigger = trigger;
        stages.gameUnseen = true;
        EXPECT_EQ(RunAt(1000), TickOutcome::NoScreen);
        EXPECT_EQ(navi.text, msg::kNoScreen.text);
        EXPECT_TRUE(navi.isError);
        EXPECT_EQ(stages.calls, (std::vector<std::string>{"trigger", "compose"})) << "nothing is written";
        EXPECT_FALSE(tick.AlreadyCaptured()) << "an end screen not seen is not saved";

        // Seen again: the same appearance is shot at once.
        stages.gameUnseen = false;
        EXPECT_EQ(RunAt(2000), TickOutcome::Captured);
        EXPECT_EQ(navi.text, msg::kShotOk.text);
        EXPECT_FALSE(navi.isError);
        stages.trigger.reset();
        RunAt(3000);
    }
}

// The end screen found in the sample box is gone from the whole copy made for its shot: the tick
// ends as a tick without a trigger, so the screen's next appearance is new and a quiet line gets
// its remark.
TEST_F(CaptureTickTest, AnEndScreenGoneByItsShotEndsTheTickAsOneWithoutATrigger) {
    stages.trigger = Trigger::TimeUp;
    stages.screenGone = true;
    EXPECT_EQ(RunAt(1000), TickOutcome::Idle);
    EXPECT_EQ(stages.calls, (std::vector<std::string>{"trigger", "compose"})) << "nothing is written";
    EXPECT_FALSE(tick.AlreadyCaptured());
    EXPECT_EQ(navi.sets, 0) << "nothing to say within ten seconds of the start";

    // On a quiet line it gets a remark, as any tick without a trigger does.
    EXPECT_EQ(RunAt(CaptureTick::kIdleQuietMs), TickOutcome::Idle);
    EXPECT_EQ(navi.sets, 1);
    EXPECT_FALSE(navi.isError);

    // Seen in the whole copy at last: this appearance was not taken yet, so it is shot.
    stages.screenGone = false;
    EXPECT_EQ(RunAt(11000), TickOutcome::Captured);
    EXPECT_TRUE(tick.AlreadyCaptured());
}

TEST_F(CaptureTickTest, ALibraryThatCannotServeFailsTheCheckUntilItCan) {
    library.loadable = false;
    desktop.foreground = kMainWindow;
    RunAt(500);
    desktop.foreground = kOtherWindow;
    stages.trigger = Trigger::TimeUp;
    EXPECT_EQ(RunAt(1000), TickOutcome::CheckFailed);
    EXPECT_EQ(navi.text, ProblemMessage(SettingsProblem::NoImageLibrary).text);
    EXPECT_TRUE(navi.isError);
    EXPECT_EQ(std::count(stages.calls.begin(), stages.calls.end(), "write"), 0);

    library.loadable = true;
    EXPECT_EQ(RunAt(2000), TickOutcome::Captured);
    EXPECT_EQ(library.loads, 2);
}

TEST_F(CaptureTickTest, EveryTickThatTakesTheDeviceContextReleasesIt) {
    stages.trigger = Trigger::GameSet;
    RunAt(1000);  // capture
    RunAt(2000);  // already captured
    stages.trigger.reset();
    RunAt(3000);  // idle
    stages.trigger = Trigger::TimeUp;
    stages.writeResult = false;
    RunAt(4000);  // write fails
    EXPECT_EQ(desktop.screen.dcsTaken, 4);
    EXPECT_EQ(desktop.screen.dcsReleased, 4);
}

TEST_F(CaptureTickTest, CaptureUsesOneTimeAndNamesTheFileFromTheReason) {
    stages.trigger = Trigger::TimeUp;
    clock.now = LocalTime{2010, 1, 1, 9, 5, 59};
    settings.settings.txtDir = "out\\";
    EXPECT_EQ(RunAt(1000), TickOutcome::Captured);
    EXPECT_EQ(stages.lastFileName, "C:\\Tools\\out\\TimeUp 10年01月01日 09時05分");
}

TEST_F(CaptureTickTest, OneAppearanceOfAnEndScreenGivesOneFile) {
    stages.trigger = Trigger::TimeUp;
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
    stages.trigger = Trigger::GameSet;
    EXPECT_EQ(RunAt(5000), TickOutcome::Captured);
}

TEST_F(CaptureTickTest, FailedWriteShowsRedAndRetriesNextTick) {
    stages.trigger = Trigger::Survival;
    stages.writeResult = false;
    EXPECT_EQ(RunAt(1000), TickOutcome::WriteFailed);
    EXPECT_EQ(navi.text, msg::kShotFailed.text);
    EXPECT_TRUE(navi.isError);
    EXPECT_FALSE(tick.AlreadyCaptured());

    stages.writeResult = true;
    EXPECT_EQ(RunAt(2000), TickOutcome::Captured);
    EXPECT_EQ(navi.text, msg::kShotOk.text);
    EXPECT_FALSE(navi.isError);
}

TEST_F(CaptureTickTest, HotkeyShotsDoNotBlockTheEndScreenAndAreNeverSkipped) {
    stages.trigger = Trigger::HotKey;
    EXPECT_EQ(RunAt(1000), TickOutcome::Captured);
    EXPECT_FALSE(tick.AlreadyCaptured());

    // An end screen right after the key press is still shot.
    stages.trigger = Trigger::TimeUp;
    EXPECT_EQ(RunAt(2000), TickOutcome::Captured);
    EXPECT_TRUE(tick.AlreadyCaptured());

    // A key press while that saved end screen is still showing is shot as well.
    stages.trigger = Trigger::HotKey;
    EXPECT_EQ(RunAt(3000), TickOutcome::Captured);
    EXPECT_EQ(stages.lastFileName, std::string("C:\\Tools\\手動保存") + kStamp);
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
    ASSERT_EQ(navi.LastChange(), c.lastChange);
    desktop.gameRunning = true;

    // The tick's chatter starts from the same state as a fresh one: its first remark is known.
    // With every end screen checked, every draw gives a remark.
    IdleChatter probe;
    const std::optional<Message> remark = probe.Pick(settings.settings);
    ASSERT_TRUE(remark.has_value());
    EXPECT_EQ(RunAt(c.now), TickOutcome::Idle);
    const bool asked = navi.text != msg::kNoGame.text;
    EXPECT_EQ(asked, c.asksForRemark);
    if (c.asksForRemark) {
        EXPECT_EQ(navi.text, remark->text);
        EXPECT_FALSE(navi.isError) << "a remark replaces the red message in black";
        EXPECT_EQ(navi.LastChange(), c.now);
    } else {
        EXPECT_EQ(navi.text, msg::kNoGame.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleQuietTable,
                         ::testing::Values(QuietCase{1000, 10999, false}, QuietCase{1000, 11000, true},
                                           QuietCase{1000, 50000, true},
                                           // Across the wrap of the 32-bit counter.
                                           QuietCase{0xFFFFF000u, 0xFFFFF000u + 9999u, false},
                                           QuietCase{0xFFFFF000u, 0xFFFFF000u + 10000u, true},
                                           QuietCase{0xFFFFFFFFu, 9998u, false}, QuietCase{0xFFFFFFFFu, 9999u, true}));

TEST_F(CaptureTickTest, RemarkEqualToTheLineOrNoRemarkKeepsTheTime) {
    desktop.gameRunning = false;
    RunAt(1000);
    desktop.gameRunning = true;

    // A fresh chatter draws what the tick's will draw. A remark equal to the line's text changes
    // nothing: the line keeps its colour and the time is kept, so the next tick draws again.
    IdleChatter probe;
    const std::optional<Message> first = probe.Pick(settings.settings);
    ASSERT_TRUE(first.has_value());
    navi.text = first->text;
    RunAt(20000);
    EXPECT_EQ(navi.LastChange(), 1000u);
    EXPECT_EQ(navi.text, first->text);
    EXPECT_TRUE(navi.isError);

    // Without the survival screen checked, its remark is no remark: a tick that draws it leaves
    // the line and the time as they were.
    settings.settings.chkSurvival = 0;
    bool sawNoRemark = false;
    for (std::uint32_t ms = 40000; ms < 400000 && !sawNoRemark; ms += 20000) {
        const std::optional<Message> next = probe.Pick(settings.settings);
        const std::string before = navi.text;
        const std::uint32_t timeBefore = navi.LastChange();
        RunAt(ms);
        if (next) {
            EXPECT_EQ(navi.text, next->text);
        } else {
            sawNoRemark = true;
            EXPECT_EQ(navi.text, before);
            EXPECT_EQ(navi.LastChange(), timeBefore);
        }
    }
    EXPECT_TRUE(sawNoRemark) << "the fixed sequence draws the survival remark within a few ticks";
}

TEST_F(CaptureTickTest, NoTriggerClearsAlreadyCapturedEvenWithinTheQuietTime) {
    stages.trigger = Trigger::TimeUp;
    RunAt(1000);
    ASSERT_TRUE(tick.AlreadyCaptured());
    stages.trigger.reset();
    RunAt(2000);
    EXPECT_FALSE(tick.AlreadyCaptured());
    EXPECT_EQ(navi.text, msg::kShotOk.text) << "no remark within ten seconds of the last message";
}

}  // namespace
}  // namespace orb
