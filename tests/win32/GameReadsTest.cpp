// What a tick reads of the game's window, noted from what the real desktop was asked to copy: the
// capture tick with the real Win32 layer (Win32Desktop, the stages, picBuf, the copy buffers,
// imgctl.dll, the file system) against the game simulator. A copy costs what it copies, so a tick
// reads nothing before it may shoot, the sample box of the checked end screens to recognise one,
// and the whole client area only for a shot, in which an end screen is recognised again.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EndScreenNames.h"
#include "Fakes.h"
#include "GameSimProcess.h"
#include "GameSimProtocol.h"
#include "ImageDecoding.h"
#include "RecordingDesktop.h"
#include "ScratchFolder.h"
#include "TestWindow.h"
#include "capture/CaptureStages.h"
#include "capture/CaptureTick.h"
#include "game/OutputChoices.h"
#include "game/ReferenceFrame.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/ImgctlLibrary.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32FileSystem.h"
#include "recognition/GameLook.h"
#include "shared/win32/Handles.h"

namespace orb::win32 {
namespace {

using gamesim::GameScene;
using orb::testing::DecodedImage;
using orb::testing::DecodeImageFile;
using orb::testing::GameSimProcess;
using orb::testing::PumpMessages;
using orb::testing::RecordingDesktop;
using orb::testing::ScratchFolder;

// The rectangles a tick copies of the game at its own 640 x 480, taken from the tables so that
// every end screen is read here (TriggersTest holds SampleBox's arithmetic to numbers): the
// sample box of every end screen, that of the first alone, and the whole client area.
constexpr ClientRect kGameClient{0, 0, ReferenceFrame::kWidth, ReferenceFrame::kHeight};
CaptureSettings EveryEndScreen() {
    CaptureSettings settings;
    orb::testing::SetEveryEndScreen(settings, 1);
    return settings;
}
CaptureSettings FirstEndScreenOnly() {
    CaptureSettings settings;
    orb::testing::CheckOnly(settings, kEndScreens[0].trigger);
    return settings;
}
const PixelRect kAllScreensBox = SampleBox(EveryEndScreen(), kGameClient);
const PixelRect kFirstScreenBox = SampleBox(FirstEndScreenOnly(), kGameClient);
constexpr PixelRect kWholeClient{0, 0, ReferenceFrame::kWidth, ReferenceFrame::kHeight};
using Rects = std::vector<PixelRect>;

// One simulator for the suite (starting one costs Wine a moment), placed apart from the other
// tests' windows.
class GameReadsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_game = new GameSimProcess(L"--size 640x480 --scene play --pos 1200,700"); }
    static void TearDownTestSuite() {
        delete s_game;
        s_game = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(s_game->Window(), nullptr) << "the simulator's window did not appear";
        ASSERT_TRUE(s_game->Show(GameScene::Play));
        ::ShowWindow(s_game->Window(), SW_RESTORE);
        settings.settings = EveryEndScreen();
        settings.settings.txtDir = shots.PathUtf8();
        settings.settings.optFile = static_cast<Choice>(FileFormat::Png);  // lossless: the file is picBuf
        PumpMessages();
    }
    void TearDown() override {
        if (s_game != nullptr && s_game->Window() != nullptr) ::ShowWindow(s_game->Window(), SW_RESTORE);
    }

    // Runs one tick and returns how it ended; `copies` and `dcs` then hold what it asked for.
    TickOutcome Tick() {
        desktop.copies.clear();
        desktop.dcs = 0;
        navi.lastShown.reset();
        const TickOutcome outcome = tick.Run();
        EXPECT_EQ(navi.DisagreementWith(outcome), "");  // the line says how the tick ended
        PumpMessages();
        return outcome;
    }
    std::vector<std::filesystem::path> Shots() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(shots.FsPath())) files.push_back(entry.path());
        return files;
    }

    static GameSimProcess* s_game;

    // The tool's own window, small and in a corner of the display, away from the game.
    orb::testing::TestWindow mainWindow{"Orbelshutter read-count test: main window", 1990, 1490, 30, 20};
    RecordingDesktop desktop;
    fakes::FakeKeyboard keyboard;
    fakes::FakeClock clock;
    fakes::FakeNavi navi{clock};
    fakes::FakeSettings settings;
    Win32FileSystem files;
    DibSurface picBuf{640, 480};
    DibSurface boxCopy;
    DibSurface wholeCopy;
    ImgctlLibrary imageLibrary;
    ScratchFolder shots{L"orb-reads"};
    CaptureStages stages{StageServices{keyboard, picBuf, imageLibrary, files}};
    CaptureTick tick{TickServices{ToWindowId(mainWindow.Hwnd()), desktop, clock, navi, settings, files, imageLibrary,
                                  ProgramFolder(), GameCopyBuffers{boxCopy, wholeCopy}},
                     stages};
};

GameSimProcess* GameReadsTest::s_game = nullptr;

TEST_F(GameReadsTest, PlayIsOneReadOfTheSampleBoxATick) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Tick(), TickOutcome::Idle);
        EXPECT_EQ(desktop.copies, Rects{kAllScreensBox});
        EXPECT_EQ(desktop.dcs, 1);
    }
    // Fewer end screens checked: a smaller box.
    settings.settings = FirstEndScreenOnly();
    settings.settings.txtDir = shots.PathUtf8();
    EXPECT_EQ(Tick(), TickOutcome::Idle);
    EXPECT_EQ(desktop.copies, Rects{kFirstScreenBox});
    ASSERT_NE(kFirstScreenBox, kAllScreensBox) << "the first screen's points alone span a smaller box";
    EXPECT_EQ(desktop.copiesOfAnotherSize, 0);
    EXPECT_TRUE(Shots().empty());
}

// An end screen's shot reads the box, then the whole client area in which the screen is seen
// again; a hotkey shot reads the whole only. The file holds what picBuf was composed from the
// whole copy.
TEST_F(GameReadsTest, AShotReadsTheWholeOnceAndItsPictureIsTheOneComposed) {
    struct Case {
        std::string name;
        GameScene scene;
        bool hotkey;
        std::string reason;
        Rects reads;
    };
    std::vector<Case> cases;
    for (std::size_t row = 0; row < kEndScreens.size(); ++row)
        cases.push_back({kEndScreens[row].reason,
                         gamesim::EndScreenScene(row),
                         false,
                         kEndScreens[row].reason,
                         {kAllScreensBox, kWholeClient}});
    cases.push_back({"hotkey", GameScene::Play, true, kManualReason, {kWholeClient}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(s_game->Show(c.scene));
        settings.settings.chkKey = c.hotkey ? 1 : 0;
        keyboard.state['C'] = c.hotkey ? 0x8000 : 0;
        ++clock.now.minute;  // a name of its own
        EXPECT_EQ(Tick(), TickOutcome::Captured);
        EXPECT_EQ(desktop.copies, c.reads);
        EXPECT_EQ(desktop.dcs, 1);

        const std::vector<std::filesystem::path> files = Shots();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(Narrow(files[0].stem().wstring()).rfind(c.reason, 0), 0u) << Narrow(files[0].wstring());
        const DecodedImage written = DecodeImageFile(files[0]);
        ASSERT_TRUE(written.ok);
        const ImageView composed = picBuf.Pixels();
        ASSERT_EQ(static_cast<int>(written.width), composed.width);
        ASSERT_EQ(static_cast<int>(written.height), composed.height);
        long mismatches = 0;
        for (int y = 0; y < composed.height; ++y)
            for (int x = 0; x < composed.width; ++x) {
                const BYTE* got = &written.bgra[(static_cast<std::size_t>(y) * written.width + x) * 4];
                const Bgra want = composed.At(x, y);
                mismatches += got[0] != want.b || got[1] != want.g || got[2] != want.r;
            }
        EXPECT_EQ(mismatches, 0);
        std::filesystem::remove(files[0]);
        keyboard.state['C'] = 0;
        ASSERT_TRUE(s_game->Show(GameScene::Play));
        EXPECT_EQ(Tick(), TickOutcome::Idle);  // the key seen up, the screen gone: the next case starts afresh
    }
}

TEST_F(GameReadsTest, TicksThatMayNotShootReadNothing) {
    ASSERT_TRUE(s_game->Show(GameScene::TimeUp));
    // The tool's own window in front: the player is at the settings.
    ASSERT_TRUE(::SetForegroundWindow(mainWindow.Hwnd()));
    PumpMessages();
    EXPECT_EQ(Tick(), TickOutcome::SettingsEditing);
    EXPECT_TRUE(desktop.copies.empty());
    EXPECT_EQ(desktop.dcs, 0);
    ASSERT_TRUE(::SetForegroundWindow(s_game->Window()));
    PumpMessages();

    // The settings, now to be checked, do not pass: a save folder that is not there.
    const std::string folder = settings.settings.txtDir;
    settings.settings.txtDir = folder + "\\missing";
    EXPECT_EQ(Tick(), TickOutcome::CheckFailed);
    EXPECT_TRUE(desktop.copies.empty());
    EXPECT_EQ(desktop.dcs, 0);

    // They pass in play: one look at the box, nothing to shoot.
    settings.settings.txtDir = folder;
    ASSERT_TRUE(s_game->Show(GameScene::Play));
    EXPECT_EQ(Tick(), TickOutcome::Idle);
    EXPECT_EQ(desktop.copies, Rects{kAllScreensBox});

    // The game minimized, with the hotkey pressed: no client area, nothing to read or write.
    settings.settings.chkKey = 1;
    keyboard.state['C'] = 0x8000;
    ::ShowWindow(s_game->Window(), SW_MINIMIZE);
    PumpMessages();
    ASSERT_EQ(desktop.GetClientRect(ToWindowId(s_game->Window())), ClientRect{}) << "minimized, no client area";
    EXPECT_EQ(Tick(), TickOutcome::NoScreen);
    EXPECT_TRUE(desktop.copies.empty());
    EXPECT_TRUE(Shots().empty());

    // Restored, on its end screen: shot from the whole copy, after the box.
    keyboard.state['C'] = 0;
    ::ShowWindow(s_game->Window(), SW_RESTORE);
    ASSERT_TRUE(s_game->Show(GameScene::TimeUp));
    PumpMessages();
    EXPECT_EQ(Tick(), TickOutcome::Captured);
    EXPECT_EQ(desktop.copies, (Rects{kAllScreensBox, kWholeClient}));
    EXPECT_EQ(Shots().size(), 1u);
}

// The buffers are kept from tick to tick and made anew when either side of a copy changes: the
// game window made wider alone, then taller alone, is copied at the size asked for, its end screen
// recognised in the box and shot from the whole, pixel for pixel what the window shows.
TEST_F(GameReadsTest, EveryCopyIsOfTheSizeAskedForWhenTheGameChangesOneSide) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{640, 480}, Size{800, 480}, Size{800, 600}, Size{640, 600}, Size{640, 480}}) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        ASSERT_EQ(::SendMessageW(s_game->Window(), gamesim::kGameSimResize, size.width, size.height), 1);
        ASSERT_TRUE(s_game->Show(GameScene::Play));
        PumpMessages();
        EXPECT_EQ(Tick(), TickOutcome::Idle);  // the last end screen gone: the next is new
        ASSERT_TRUE(s_game->Show(GameScene::TimeUp));
        PumpMessages();
        ++clock.now.minute;  // a name of its own
        EXPECT_EQ(Tick(), TickOutcome::Captured);

        const ClientRect client{0, 0, size.width, size.height};
        const PixelRect whole{0, 0, size.width, size.height};
        EXPECT_EQ(desktop.copies, (Rects{SampleBox(settings.settings, client), whole}));
        EXPECT_EQ(desktop.copiesOfAnotherSize, 0);
        // The whole copy is the window's picture: every pixel as the pixel query reads it.
        const ImageView copied = wholeCopy.Pixels();
        ASSERT_EQ(copied.width, size.width);
        ASSERT_EQ(copied.height, size.height);
        const WindowDcGuard direct(s_game->Window());
        for (int y = 0; y < size.height; y += 37)
            for (int x = 0; x < size.width; x += 41) {
                const COLORREF want = ::GetPixel(direct.Get(), x, y);
                const Bgra got = copied.At(x, y);
                ASSERT_EQ(RGB(got.r, got.g, got.b), want) << x << "," << y;
            }
    }
    EXPECT_EQ(Shots().size(), 5u);
    ASSERT_EQ(::SendMessageW(s_game->Window(), gamesim::kGameSimResize, 640, 480), 1);
}

}  // namespace
}  // namespace orb::win32
