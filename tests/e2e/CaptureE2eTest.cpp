// The real tool beside the game simulator: what the navigator line says and what files appear.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <utility>
#include <set>

#include <wincodec.h>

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

// An off-screen surface backed by an Image, to compose the expected picture.
class ImageSurface : public ISurface {
public:
    ImageSurface(int width, int height) : m_image(width, height) {}
    bool Resize(int width, int height) override {
        if (width <= 0 || height <= 0) return false;
        m_image.Resize(width, height);
        return true;
    }
    ImageView Pixels() override { return m_image.View(); }

private:
    Image m_image;
};

// The simulator's scene as a device context would give it.
class SceneDc : public IWindowDc {
public:
    SceneDc(int width, int height, GameScene scene) : m_scene(width, height) { gamesim::RenderScene(m_scene, scene); }
    std::uint32_t GetPixel(int, int) override { return kInvalidColor; }
    bool CopyClient(int width, int height, Image& target) override {
        target = m_scene;
        return width == m_scene.Width() && height == m_scene.Height();
    }

private:
    Image m_scene;
};

TEST(CaptureE2e, ToolInFrontSaysSettingsAreBeingEdited) {
    ToolSession session("editing");
    ASSERT_NE(session.Tool(), nullptr);
    ASSERT_TRUE(BringToFront(session.Tool()));
    EXPECT_TRUE(session.WaitForNavi(msg::kEditingSettings)) << session.Navi();
    EXPECT_FALSE(session.NaviIsRed());
}

TEST(CaptureE2e, MissingGameIsReportedInRed) {
    ToolSession session("nogame");
    ASSERT_NE(session.Tool(), nullptr);
    OtherWindow other;
    ASSERT_TRUE(BringToFront(other.Hwnd()));
    EXPECT_TRUE(session.WaitForNavi(msg::kNoGame)) << session.Navi();
    EXPECT_TRUE(session.NaviIsRed());
}

TEST(CaptureE2e, FailingCheckRepeatsUntilFixedThenTheScreenIsShot) {
    ToolSession session("check");
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::TimeUp));
    session.EditSettings([&] { SetEditText(session.Control(ui::kIdTxtWidth), L"1000"); });
    ASSERT_TRUE(session.BringGameToFront());
    EXPECT_TRUE(session.WaitForNavi(ProblemMessage(SettingsProblem::WidthTooLarge))) << session.Navi();
    EXPECT_TRUE(session.NaviIsRed());
    ToolSession::WaitForTicks(2);
    EXPECT_EQ(session.Navi(), ProblemMessage(SettingsProblem::WidthTooLarge))
        << "the check repeats while the width is too large";
    EXPECT_TRUE(FilesWithExtension(session.Folder(), L".jpg").empty());

    session.EditSettings([&] { SetEditText(session.Control(ui::kIdTxtWidth), L"500"); });
    ASSERT_TRUE(session.BringGameToFront());
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk)) << session.Navi();
    EXPECT_FALSE(session.NaviIsRed());
    const auto files = session.WaitForFiles(L".jpg", 1);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsShotName(files[0], "TimeUp")) << files[0];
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
            {L"no such folder", ProblemMessage(SettingsProblem::SaveFolderMissing)},
            {file.wstring(), ProblemMessage(SettingsProblem::SaveFolderNotAFolder)},
            {(file / L"inside").wstring(), ProblemMessage(SettingsProblem::SaveFolderMissing)},
            {file.filename().wstring(), ProblemMessage(SettingsProblem::SaveFolderNotAFolder)},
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
        EXPECT_TRUE(session.WaitForNavi(ProblemMessage(SettingsProblem::NoImageLibrary))) << session.Navi();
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
    });
    ASSERT_TRUE(session.BringGameToFront());
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk)) << session.Navi();
    auto files = session.WaitForFiles(c.extension, 1);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsShotName(files[0], c.reason)) << files[0];

    const DecodedImage picture = DecodeImageFile(files[0]);
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.width, 500u);
    EXPECT_EQ(picture.height, 375u);
    EXPECT_EQ(picture.container, c.format == 0 ? GUID_ContainerFormatPng : GUID_ContainerFormatJpeg);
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
    ImageSurface picBuf(640, 480);
    FrameComposer composer(picBuf);
    GameWindow game;
    game.clientRect = ClientRect{0, 0, 1280, 960};
    game.hDC = std::make_unique<SceneDc>(1280, 960, GameScene::Survival);
    ASSERT_EQ(
        composer.ComposeFrame(game, MakeShotPlan(settings, ReadSettingNumbers(settings), OutputSize{500, 375})).picture,
        &picBuf);
    const ImageView expected = picBuf.Pixels();

    int mismatches = 0;
    for (int y = 0; y < 375; ++y) {
        for (int x = 0; x < 500; ++x) {
            const BYTE* got = &picture.bgra[(static_cast<size_t>(y) * 500 + x) * 4];
            const Bgra want = expected.At(x, y);
            if (got[0] != want.b || got[1] != want.g || got[2] != want.r) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0) << "the saved pixels differ from the game's picture reduced by the area average";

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
