// How often a tick reads the game's window, counted by what the real desktop was asked to do:
// the capture tick with the real Win32 layer (Win32Desktop, the stages, picBuf, imgctl.dll, the
// file system) against the game simulator. Reading a window's pixels back may wait for the
// graphics card on every read, so a tick looks at the game at most once: not at all before it may
// shoot, once to look for an end screen or to shoot, and the shot is made from that same look.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Fakes.h"
#include "GameSimProcess.h"
#include "GameSimProtocol.h"
#include "ImageDecoding.h"
#include "ScratchFolder.h"
#include "TestWindow.h"
#include "capture/CaptureStages.h"
#include "capture/CaptureTick.h"
#include "game/OutputChoices.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/ImgctlLibrary.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32FileSystem.h"

namespace orb::win32 {
namespace {

using gamesim::GameScene;
using orb::testing::DecodedImage;
using orb::testing::DecodeImageFile;
using orb::testing::GameSimProcess;
using orb::testing::PumpMessages;
using orb::testing::ScratchFolder;

// The real desktop, with a count of what it was asked for: device contexts, and copies of a
// client area (each one read of the window's pixels).
class CountingDesktop : public IDesktop {
public:
    bool IsInFront(WindowId window) override { return m_real.IsInFront(window); }
    WindowId FindWindowByTitle(const char* title) override { return m_real.FindWindowByTitle(title); }
    ClientRect GetClientRect(WindowId window) override { return m_real.GetClientRect(window); }
    std::unique_ptr<IWindowDc> GetDC(WindowId window) override {
        std::unique_ptr<IWindowDc> dc = m_real.GetDC(window);
        if (!dc) return nullptr;
        ++dcs;
        return std::make_unique<CountingDc>(std::move(dc), copies);
    }

    int dcs = 0;
    int copies = 0;

private:
    class CountingDc : public IWindowDc {
    public:
        CountingDc(std::unique_ptr<IWindowDc> real, int& copies) : m_real(std::move(real)), m_copies(copies) {}
        ImageView CopyClient(int width, int height) override {
            ++m_copies;
            return m_real->CopyClient(width, height);
        }

    private:
        std::unique_ptr<IWindowDc> m_real;
        int& m_copies;
    };
    Win32Desktop m_real;
};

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
        settings.settings.txtDir = shots.PathUtf8();
        settings.settings.optFile = static_cast<Choice>(FileFormat::Png);  // lossless: the file is picBuf
        PumpMessages();
    }
    void TearDown() override {
        if (s_game != nullptr && s_game->Window() != nullptr) ::ShowWindow(s_game->Window(), SW_RESTORE);
    }

    // Runs one tick and returns how it ended; `copies` and `dcs` then hold what it asked for.
    TickOutcome Tick() {
        desktop.copies = desktop.dcs = 0;
        const TickOutcome outcome = tick.Run();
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
    CountingDesktop desktop;
    fakes::FakeKeyboard keyboard;
    fakes::FakeClock clock;
    fakes::FakeNavi navi{clock};
    fakes::FakeSettings settings;
    Win32FileSystem files;
    DibSurface picBuf{640, 480};
    ImgctlLibrary imageLibrary;
    ScratchFolder shots{L"orb-reads"};
    CaptureStages stages{StageServices{keyboard, picBuf, imageLibrary, files}};
    CaptureTick tick{TickServices{ToWindowId(mainWindow.Hwnd()), desktop, clock, navi, settings, files, imageLibrary,
                                  ProgramFolder()},
                     stages};
};

GameSimProcess* GameReadsTest::s_game = nullptr;

TEST_F(GameReadsTest, PlayIsOneReadATick) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Tick(), TickOutcome::Idle);
        EXPECT_EQ(desktop.copies, 1);
        EXPECT_EQ(desktop.dcs, 1);
    }
    EXPECT_TRUE(Shots().empty());
}

// The shot is written from the frame the end screen was found in: one read, and the file holds
// what picBuf was composed from that read.
TEST_F(GameReadsTest, AShotIsOneReadAndItsPictureIsTheOneComposed) {
    struct Case {
        const char* name;
        GameScene scene;
        bool hotkey;
        const char* reason;
    };
    for (const Case& c : {Case{"end screen", GameScene::TimeUp, false, "TimeUp"},
                          Case{"hotkey", GameScene::Play, true, "手動保存"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(s_game->Show(c.scene));
        settings.settings.chkKey = c.hotkey ? 1 : 0;
        keyboard.state['C'] = c.hotkey ? 0x8000 : 0;
        ++clock.now.minute;  // a name of its own
        EXPECT_EQ(Tick(), TickOutcome::Captured);
        EXPECT_EQ(desktop.copies, 1);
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
        Tick();  // the key seen up, the screen gone: the next case starts afresh
    }
}

TEST_F(GameReadsTest, TicksThatMayNotShootReadNothing) {
    ASSERT_TRUE(s_game->Show(GameScene::TimeUp));
    // The tool's own window in front: the player is at the settings.
    ASSERT_TRUE(::SetForegroundWindow(mainWindow.Hwnd()));
    PumpMessages();
    EXPECT_EQ(Tick(), TickOutcome::SettingsEditing);
    EXPECT_EQ(desktop.copies, 0);
    EXPECT_EQ(desktop.dcs, 0);
    ASSERT_TRUE(::SetForegroundWindow(s_game->Window()));
    PumpMessages();

    // The settings, now to be checked, do not pass: a save folder that is not there.
    const std::string folder = settings.settings.txtDir;
    settings.settings.txtDir = folder + "\\missing";
    EXPECT_EQ(Tick(), TickOutcome::CheckFailed);
    EXPECT_EQ(desktop.copies, 0);
    EXPECT_EQ(desktop.dcs, 0);

    // They pass in play: one look, nothing to shoot.
    settings.settings.txtDir = folder;
    ASSERT_TRUE(s_game->Show(GameScene::Play));
    EXPECT_EQ(Tick(), TickOutcome::Idle);
    EXPECT_EQ(desktop.copies, 1);

    // The game minimized, with the hotkey pressed: no client area, nothing to read or write.
    settings.settings.chkKey = 1;
    keyboard.state['C'] = 0x8000;
    ::ShowWindow(s_game->Window(), SW_MINIMIZE);
    PumpMessages();
    ASSERT_EQ(desktop.GetClientRect(ToWindowId(s_game->Window())), ClientRect{}) << "minimized, no client area";
    EXPECT_EQ(Tick(), TickOutcome::NoScreen);
    EXPECT_EQ(desktop.copies, 0);
    EXPECT_TRUE(Shots().empty());

    // Restored, on its end screen: shot from one read.
    keyboard.state['C'] = 0;
    ::ShowWindow(s_game->Window(), SW_RESTORE);
    ASSERT_TRUE(s_game->Show(GameScene::TimeUp));
    PumpMessages();
    EXPECT_EQ(Tick(), TickOutcome::Captured);
    EXPECT_EQ(desktop.copies, 1);
    EXPECT_EQ(Shots().size(), 1u);
}

}  // namespace
}  // namespace orb::win32
