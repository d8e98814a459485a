// What a window manager does to the tool and the game: the tool's own dialogs take the front,
// windows are minimized and restored. Meaningful on a bare display and in a Wine virtual desktop
// (e2e.desktop), where Wine activates and minimizes windows as Windows does.
#include <gtest/gtest.h>

#include <fstream>

#include "ToolSession.h"
#include "capture/SettingsCheck.h"
#include "settings/CaptureSettings.h"
#include "settings/Profile.h"
#include "texts/Messages.h"
#include "ui/FormLayout.h"

namespace orb::e2e {
namespace {

using gamesim::GameScene;

bool IsMinimizedToNothing(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return IsIconic(window) && client.right == 0 && client.bottom == 0;
}

struct DialogCase {
    const char* name;
    // Prepares the tool and posts the click that opens the dialog (posted: the click does not
    // return while the dialog is open).
    void (*open)(ToolSession& session);
    bool widthTooLarge;  // a width the check refuses typed before the dialog opens
};

void OpenFolderDialog(ToolSession& session) { PostMessageW(session.Control(ui::kIdCmdDir), BM_CLICK, 0, 0); }

void OpenOverwriteQuestion(ToolSession& session) {
    std::ofstream(session.Folder() / "evening.orb", std::ios::binary) << FormatProfile(CaptureSettings{});
    SetEditText(session.Control(ui::kIdCmbSetting), L"evening");
    PostMessageW(session.Control(ui::kIdCmdSave), BM_CLICK, 0, 0);
}

class ToolDialogInFront : public ::testing::TestWithParam<DialogCase> {};

// A dialog of the tool is a window in front other than the main window: the tick goes on as when
// the game is in front. The settings typed before it opened are checked while it is open: good
// ones let the end screen be shot, a width too large is said in red and nothing is shot. Closed,
// the game is shot as before.
TEST_P(ToolDialogInFront, IsNotTheToolInFrontTheSettingsAreCheckedAndTheGameIsShot) {
    const DialogCase& c = GetParam();
    ToolSession session(c.name);
    ASSERT_NE(session.Tool(), nullptr) << "the tool's window did not appear";
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::TimeUp));
    session.EditSettings([&] {
        if (c.widthTooLarge) SetEditText(session.Control(ui::kIdTxtWidth), L"9999");
    });
    ASSERT_EQ(session.Navi(), msg::kEditingSettings.text);
    ASSERT_TRUE(FilesWithExtension(session.Folder(), L".jpg").empty());

    c.open(session);
    const HWND dialog = FindToolDialog(session.Tool(), 10s);
    ASSERT_NE(dialog, nullptr) << "the dialog did not open";
    // Below the game: a covered part of the game's window would read as black.
    SetWindowPos(dialog, nullptr, 0, 520, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(BringToFront(dialog));
    if (c.widthTooLarge) {
        const std::string tooLarge = ProblemMessage(SettingsProblem::WidthTooLarge).text;
        EXPECT_TRUE(session.WaitForNavi(tooLarge, 3s + 300ms)) << session.Navi();
        EXPECT_TRUE(session.NaviIsRed());
        ToolSession::WaitForTicks(1);
        EXPECT_EQ(session.Navi(), tooLarge);
        EXPECT_TRUE(FilesWithExtension(session.Folder(), L".jpg").empty()) << "shot with a width the check refuses";
    } else {
        // Within three ticks.
        EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text, 3s + 300ms)) << session.Navi();
        EXPECT_EQ(session.WaitForFiles(L".jpg", 1).size(), 1u);
    }
    EXPECT_TRUE(IsWindow(dialog)) << "the dialog stayed open all along";

    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 5s));
    // As before: the width put right at the tool, the next end screen shot with the game in front.
    if (c.widthTooLarge) session.EditSettings([&] { SetEditText(session.Control(ui::kIdTxtWidth), L"500"); });
    ASSERT_TRUE(session.ShowScene(GameScene::Play));
    ASSERT_TRUE(session.BringGameToFront());
    ToolSession::WaitForTicks(1);
    ASSERT_TRUE(session.ShowScene(GameScene::GameSet));
    const size_t shots = c.widthTooLarge ? 1u : 2u;
    EXPECT_EQ(session.WaitForFiles(L".jpg", shots).size(), shots) << session.Navi();
    EXPECT_EQ(session.Navi(), msg::kShotOk.text);
    EXPECT_TRUE(session.ToolRunning());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ToolDialogInFront,
                         ::testing::Values(DialogCase{"folderdialog", &OpenFolderDialog, false},
                                           DialogCase{"overwrite", &OpenOverwriteQuestion, false},
                                           DialogCase{"folderdialog_toowide", &OpenFolderDialog, true},
                                           DialogCase{"overwrite_toowide", &OpenOverwriteQuestion, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A minimized game has a client area of 0 x 0: with the default width of 500 the size check
// fails on the width. Restored, the check passes and the end screen on show is taken.
TEST(WindowManagerE2e, MinimizedGameFailsTheWidthCheckAndRestoredIsShot) {
    ToolSession session("mingame");
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::Play));
    session.EditSettings();
    ASSERT_TRUE(session.BringGameToFront());
    ShowWindow(session.Game(), SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return IsMinimizedToNothing(session.Game()); }, 5s));
    // Whatever window took the front when the game went down, the player now works elsewhere.
    session.EditSettings();
    OtherWindow other;
    ASSERT_TRUE(BringToFront(other.Hwnd()));
    ASSERT_TRUE(session.ShowScene(GameScene::TimeUp));
    EXPECT_TRUE(session.WaitForNavi(ProblemMessage(SettingsProblem::WidthTooLarge).text)) << session.Navi();
    EXPECT_TRUE(session.NaviIsRed());
    ToolSession::WaitForTicks(1);
    EXPECT_TRUE(FilesWithExtension(session.Folder(), L".jpg").empty());

    ShowWindow(session.Game(), SW_RESTORE);
    ASSERT_TRUE(session.BringGameToFront());
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    EXPECT_EQ(session.WaitForFiles(L".jpg", 1).size(), 1u);
}

// The tool minimized while in front (its minimize button) is in front of nothing: capture goes on.
// (Wine leaves the foreground with the minimized window, where Windows hands it on.)
TEST(WindowManagerE2e, MinimizedToolIsNotInFrontAndCaptureGoesOn) {
    ToolSession session("mintool");
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::GameSet));
    session.EditSettings();
    ASSERT_EQ(session.Navi(), msg::kEditingSettings.text);
    ASSERT_EQ(GetForegroundWindow(), session.Tool());

    PostMessageW(session.Tool(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(session.Tool()); }, 5s));
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    EXPECT_EQ(session.WaitForFiles(L".jpg", 1).size(), 1u);

    ShowWindow(session.Tool(), SW_RESTORE);
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(session.Tool()); }, 5s));
    EXPECT_TRUE(session.ToolRunning());
}

}  // namespace
}  // namespace orb::e2e
