// The real tool beside the game simulator: what the navigator line says and what files appear.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <utility>
#include <set>

#include <wincodec.h>

#include "JpegSegments.h"
#include "SceneRender.h"
#include "ToolSession.h"
#include "capture/CaptureParameters.h"
#include "capture/SettingsCheck.h"
#include "imaging/Compose.h"
#include "platform/win32/Text.h"
#include "settings/CaptureSettings.h"
#include "texts/Messages.h"
#include "ui/FormLayout.h"

namespace orb::e2e {
namespace {

using gamesim::GameScene;
using orb::testing::BytesOf;
using orb::testing::ReadQuantTables;
using orb::testing::StandardQuantTables;

TEST(CaptureE2e, ToolInFrontSaysSettingsAreBeingEdited) {
    ToolSession session("editing");
    ASSERT_NE(session.Tool(), nullptr);
    ASSERT_TRUE(BringToFront(session.Tool()));
    EXPECT_TRUE(session.WaitForNavi(msg::kEditingSettings.text)) << session.Navi();
    EXPECT_FALSE(session.NaviIsRed());
}

TEST(CaptureE2e, MissingGameIsReportedInRed) {
    ToolSession session("nogame");
    ASSERT_NE(session.Tool(), nullptr);
    OtherWindow other;
    ASSERT_TRUE(BringToFront(other.Hwnd()));
    EXPECT_TRUE(session.WaitForNavi(msg::kNoGame.text)) << session.Navi();
    EXPECT_TRUE(session.NaviIsRed());
}

TEST(CaptureE2e, FailingCheckRepeatsUntilFixedThenTheScreenIsShot) {
    ToolSession session("check");
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::TimeUp));
    session.EditSettings([&] { SetEditText(session.Control(ui::kIdTxtWidth), L"1000"); });
    ASSERT_TRUE(session.BringGameToFront());
    EXPECT_TRUE(session.WaitForNavi(ProblemMessage(SettingsProblem::WidthTooLarge).text)) << session.Navi();
    EXPECT_TRUE(session.NaviIsRed());
    ToolSession::WaitForTicks(2);
    EXPECT_EQ(session.Navi(), ProblemMessage(SettingsProblem::WidthTooLarge).text)
        << "the check repeats while the width is too large";
    EXPECT_TRUE(FilesWithExtension(session.Folder(), L".jpg").empty());

    session.EditSettings([&] { SetEditText(session.Control(ui::kIdTxtWidth), L"500"); });
    ASSERT_TRUE(session.BringGameToFront());
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    EXPECT_FALSE(session.NaviIsRed());
    const auto files = session.WaitForFiles(L".jpg", 1);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsShotName(files[0], "TimeUp")) << files[0];
    ExpectShot(files[0], "TimeUp", GameScene::TimeUp, 640, 480, 500, 375, CaptureSettings{});  // of the width fixed
}

TEST(CaptureE2e, SaveFolderMissingOrAFileAndMissingImageLibraryAreRefused) {
    {
        ToolSession session("nofolder");
        ASSERT_TRUE(session.StartGame(640, 480, GameScene::GameSet));
        // A file is there but is no folder, by its full path and by a name in the program's
        // folder; each step changes the message, so every one is seen afresh.
        const fs::path file = session.Folder() / L"メモ.txt";
        std::ofstream(file) << "not a folder\r\n";
        ASSERT_TRUE(fs::is_regular_file(file));
        const std::pair<std::wstring, const char*> steps[] = {
            {L"no such folder", ProblemMessage(SettingsProblem::SaveFolderMissing).text},
            {file.wstring(), ProblemMessage(SettingsProblem::SaveFolderNotAFolder).text},
            {(file / L"inside").wstring(), ProblemMessage(SettingsProblem::SaveFolderMissing).text},
            {file.filename().wstring(), ProblemMessage(SettingsProblem::SaveFolderNotAFolder).text},
        };
        for (const auto& [dirText, expected] : steps) {
            SCOPED_TRACE(win32::Narrow(dirText));
            session.EditSettings([&] { SetEditText(session.Control(ui::kIdTxtDir), dirText); });
            ASSERT_TRUE(session.BringGameToFront());
            EXPECT_TRUE(session.WaitForNavi(expected)) << session.Navi();
            EXPECT_TRUE(session.NaviIsRed());
        }
        EXPECT_TRUE(FilesWithExtension(session.Folder(), L".jpg").empty());
    }
    {
        ToolSession session("nolibrary", /*withImageLibrary=*/false);
        ASSERT_TRUE(session.StartGame(640, 480, GameScene::GameSet));
        session.EditSettings();
        ASSERT_TRUE(session.BringGameToFront());
        EXPECT_TRUE(session.WaitForNavi(ProblemMessage(SettingsProblem::NoImageLibrary).text)) << session.Navi();
        EXPECT_TRUE(session.NaviIsRed());
        EXPECT_TRUE(FilesWithExtension(session.Folder(), L".jpg").empty());
    }
}

struct ShotCase {
    const char* name;
    GameScene scene;
    int width, height;
    int format;  // optFile index
    const char* reason;
    const wchar_t* extension;
};

class EndScreenShot : public ::testing::TestWithParam<ShotCase> {};

TEST_P(EndScreenShot, GivesOneFileNamedByItsReasonOfTheChosenSizeAndFormat) {
    const ShotCase& c = GetParam();
    ToolSession session(c.name);
    ASSERT_TRUE(session.StartGame(c.width, c.height, c.scene));
    session.EditSettings([&] {
        ClickButton(session.Control(ui::OptFileId(c.format)));
        SetEditText(session.Control(ui::kIdTxtQuality), L"60");
        SetEditText(session.Control(ui::kIdTxtRate), L"100");  // a valid rate that is no quality of the test's
    });
    ASSERT_TRUE(session.BringGameToFront());
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    auto files = session.WaitForFiles(c.extension, 1);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsShotName(files[0], c.reason)) << files[0];

    const DecodedImage picture = DecodeImageFile(files[0]);
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.width, 500u);
    EXPECT_EQ(picture.height, 375u);
    EXPECT_EQ(picture.container, c.format == 0 ? GUID_ContainerFormatPng : GUID_ContainerFormatJpeg);
    if (c.format == 1) {
        EXPECT_EQ(ReadQuantTables(BytesOf(ReadFileBytes(files[0]))), StandardQuantTables(60))
            << "the JPEG is encoded at the quality of its box";
    }
    if (c.format == 2) {
        EXPECT_LE(fs::file_size(files[0]), 100u * 1000u) << "the default size limit is 100 KB";
    }

    // The screen stays: one appearance gives one file.
    ToolSession::WaitForTicks(2);
    EXPECT_EQ(FilesWithExtension(session.Folder(), c.extension).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Screens, EndScreenShot,
                         ::testing::Values(ShotCase{"timeup640", GameScene::TimeUp, 640, 480, 2, "TimeUp", L".jpg"},
                                           ShotCase{"gameset1280", GameScene::GameSet, 1280, 960, 0, "GameSet",
                                                    L".png"},
                                           ShotCase{"survival800", GameScene::Survival, 800, 600, 1, "生存", L".jpg"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureE2e, PngHoldsTheGameReducedByTheAreaAverageWithTheCheckedSlotsPixelated) {
    ToolSession session("pngpixels");
    ASSERT_TRUE(session.StartGame(1280, 960, GameScene::Survival));
    session.EditSettings([&] {
        ClickButton(session.Control(ui::OptFileId(0)));
        ClickButton(session.Control(ui::ChkMosaicId(0)));
        ClickButton(session.Control(ui::ChkMosaicId(3)));
    });
    ASSERT_TRUE(session.BringGameToFront());
    const auto files = session.WaitForFiles(L".png", 1);
    ASSERT_EQ(files.size(), 1u);
    const DecodedImage picture = DecodeImageFile(files[0]);
    ASSERT_TRUE(picture.ok);
    ASSERT_EQ(picture.width, 500u);
    ASSERT_EQ(picture.height, 375u);

    // The same composition of the simulator's own drawing.
    CaptureSettings settings;
    settings.optFile = 0;
    settings.chkMosaic[0] = 1;
    settings.chkMosaic[3] = 1;
    EXPECT_EQ(CountMismatches(picture, ExpectedShot(GameScene::Survival, 1280, 960, 500, 375, settings)), 0)
        << "the saved pixels differ from the game's picture reduced by the area average";

    // Checked slots hold a few uniform blocks; an unchecked one keeps its detail.
    auto distinctColours = [&](int slot) {
        const auto corner = kSlotCorners[slot];
        const PixelRect area = SlotArea(500, 375, corner.x / 640.0, corner.y / 480.0);
        std::set<std::uint32_t> colours;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) {
                const BYTE* p = &picture.bgra[(static_cast<size_t>(y) * 500 + x) * 4];
                colours.insert(p[0] | (p[1] << 8) | (p[2] << 16));
            }
        return colours.size();
    };
    EXPECT_LE(distinctColours(0), 20u * 18u);
    EXPECT_LE(distinctColours(3), 20u * 18u);
    EXPECT_GT(distinctColours(1), 20u * 18u);
}

// A screen that differs from an end screen in one colour channel of one sample point, by more
// than the tolerance, is no end screen: nothing is shot. Each channel of each end screen in
// turn, a tick each; then the end screen itself is shot, so the tool was watching all along.
TEST(CaptureE2e, AScreenOffAnEndScreenInOneChannelIsNotShot) {
    ToolSession session("nearmiss");
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::Play));
    ASSERT_TRUE(session.BringGameToFront());  // the default settings: every end screen checked
    std::size_t shots = 0;                    // so far; each case is to add none
    for (const GameScene scene : gamesim::kEndScreenScenes) {
        for (int channel = 0; channel < gamesim::kColorChannelCount; ++channel) {
            SCOPED_TRACE(::testing::Message() << "scene " << static_cast<int>(scene) << ", channel "
                                              << "RGB"[channel]);
            ASSERT_TRUE(session.ShowNearMiss(scene, static_cast<gamesim::ColorChannel>(channel)));
            ToolSession::WaitForTicks(1);
            const std::size_t now = FilesWithExtension(session.Folder(), L".jpg").size();
            EXPECT_EQ(now, shots) << "the near miss was shot";
            shots = now;
        }
    }
    ASSERT_TRUE(session.ShowScene(GameScene::Survival));
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    const auto files = session.WaitForFiles(L".jpg", 1);
    ASSERT_EQ(files.size(), 1u) << "the end screen alone is shot";
    EXPECT_TRUE(IsShotName(files[0], "生存")) << files[0];
}

TEST(CaptureE2e, HotkeyGivesAManualShot) {
    ToolSession session("hotkey");
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::Play));
    session.EditSettings([&] { ClickButton(session.Control(ui::kIdChkKey)); });
    ASSERT_TRUE(session.BringGameToFront());
    ToolSession::WaitForTicks(1);
    EXPECT_TRUE(FilesWithExtension(session.Folder(), L".jpg").empty()) << "the play scene is no end screen";
    // A tap between two ticks is seen: the key state remembers a press since the last look.
    std::vector<fs::path> files;
    for (int attempt = 0; attempt < 3 && files.empty(); ++attempt) {
        TapKey('C');
        files = session.WaitForFiles(L".jpg", 1, 2500ms);
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsShotName(files[0], kManualReason)) << files[0];
}

}  // namespace
}  // namespace orb::e2e
