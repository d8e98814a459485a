// A DPI-unaware game on a scaled display, read by the DPI-aware tool on every Windows it runs on.
// Windows stretches such a window (DPI virtualisation) and tells a DPI-aware caller its geometry
// in physical pixels, while its device context holds the picture the game drew, unstretched. Wine
// never stretches a window, so a double of the window queries answers here as Windows does (from
// Microsoft's pages for PhysicalToLogicalPoint, PhysicalToLogicalPointForPerMonitorDPI and
// SetThreadDpiAwarenessContext) for the simulator's window at 150 %; its device context is the real
// one, which holds the game's own 640 x 480 picture.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "EndScreenNames.h"
#include "Fakes.h"
#include "GameSimProcess.h"
#include "GameSimProtocol.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/Win32Desktop.h"
#include "recognition/GameLook.h"
#include "recognition/Triggers.h"

namespace orb::win32 {
namespace {

using orb::testing::GameSimProcess;

// The game's window as Windows shows it, stretched by 3/2 (144 DPI), to a DPI-aware caller.
struct StretchedGame {
    static inline HWND window = nullptr;
    // Windows 10 1607 and later: the calling thread runs in the game window's own context.
    static inline bool threadInGamesContext = false;

    static LONG Physical(LONG logical) { return logical * 3 / 2; }
    static LONG Logical(LONG physical) { return ::MulDiv(physical, 2, 3); }
    static bool Stretched(HWND asked) { return asked == window && !threadInGamesContext; }

    // The client size in physical pixels.
    static BOOL WINAPI GetClientRect(HWND asked, LPRECT rect) {
        if (!::GetClientRect(asked, rect)) return FALSE;
        if (Stretched(asked)) {
            rect->right = Physical(rect->right);
            rect->bottom = Physical(rect->bottom);
        }
        return TRUE;
    }
    // Client points in physical pixels, to physical screen points.
    static BOOL WINAPI ClientToScreen(HWND asked, LPPOINT point) {
        if (!Stretched(asked)) return ::ClientToScreen(asked, point);
        POINT origin{0, 0};
        if (!::ClientToScreen(asked, &origin)) return FALSE;  // logical: Wine stretches nothing
        point->x += Physical(origin.x);
        point->y += Physical(origin.y);
        return TRUE;
    }
    // The game window's transform, from physical screen points to logical ones: what
    // PhysicalToLogicalPoint does on Windows 7 and 8, and PhysicalToLogicalPointForPerMonitorDPI
    // on 8.1 and later.
    static BOOL WINAPI ToLogical(HWND asked, LPPOINT point) {
        if (asked == window) {
            point->x = Logical(point->x);
            point->y = Logical(point->y);
        }
        return TRUE;
    }
    // PhysicalToLogicalPoint on Windows 8.1 and later: "these APIs no longer transform points".
    static BOOL WINAPI LeavesAsItIs(HWND, LPPOINT) { return TRUE; }

    // Windows 10 1607: the game window's context (unaware) and the thread's switch.
    static DPI_AWARENESS_CONTEXT WINAPI GetWindowContext(HWND asked) {
        return asked == window ? DPI_AWARENESS_CONTEXT_UNAWARE : DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2;
    }
    static DPI_AWARENESS_CONTEXT WINAPI SetThreadContext(DPI_AWARENESS_CONTEXT context) {
        const DPI_AWARENESS_CONTEXT previous =
            threadInGamesContext ? DPI_AWARENESS_CONTEXT_UNAWARE : DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2;
        threadInGamesContext = context == DPI_AWARENESS_CONTEXT_UNAWARE;
        return previous;
    }
};

struct WindowsCase {
    const char* name;
    DynCalls calls;                // what the system has of the newer functions
    WindowGeometryCalls geometry;  // how the window queries answer
};
void PrintTo(const WindowsCase& c, std::ostream* os) { *os << c.name; }

WindowsCase Windows7() {
    return {"Windows7And8",
            DynCalls{},
            {&StretchedGame::GetClientRect, &StretchedGame::ClientToScreen, &StretchedGame::ToLogical}};
}
WindowsCase Windows81() {
    WindowsCase c{"Windows81AndTenBefore1607",
                  DynCalls{},
                  {&StretchedGame::GetClientRect, &StretchedGame::ClientToScreen, &StretchedGame::LeavesAsItIs}};
    c.calls.PhysicalToLogicalPointForPerMonitorDPI = &StretchedGame::ToLogical;
    return c;
}
WindowsCase Windows10() {
    WindowsCase c = Windows81();
    c.name = "Windows10From1607";
    c.calls.GetWindowDpiAwarenessContext = &StretchedGame::GetWindowContext;
    c.calls.SetThreadDpiAwarenessContext = &StretchedGame::SetThreadContext;
    // Were the size converted as well, it would come out at two thirds of the game's.
    c.calls.PhysicalToLogicalPointForPerMonitorDPI = &StretchedGame::ToLogical;
    return c;
}

class StretchedGameTest : public ::testing::TestWithParam<WindowsCase> {
protected:
    void SetUp() override {
        if (::GetFileAttributesW(GameSimProcess::Path().c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "gamesim.exe is not built beside the tests";
        ASSERT_NE(m_game.Window(), nullptr) << "the simulator's window did not appear";
        ASSERT_TRUE(m_game.Show(gamesim::GameScene::TimeUp));
        StretchedGame::window = m_game.Window();
        StretchedGame::threadInGamesContext = false;
    }
    void TearDown() override { StretchedGame::window = nullptr; }

    // An even client position, so that the double's physical and logical corners round alike.
    GameSimProcess m_game{L"--size 640x480 --scene timeup --pos 400,300"};
};

// The size is the game's own, the sample points land on the end screen, and the picture of a shot
// is the whole game at its own size: the size and the copy agree.
TEST_P(StretchedGameTest, TheEndScreenIsRecognisedAndTheWholeCopyHasTheGamesOwnSize) {
    const WindowsCase& c = GetParam();
    Win32Desktop desktop(c.calls, c.geometry);
    GameWindow game;
    game.hWnd = ToWindowId(m_game.Window());
    game.clientRect = desktop.GetClientRect(game.hWnd);
    EXPECT_EQ(game.clientRect, (ClientRect{0, 0, 640, 480}));
    EXPECT_FALSE(StretchedGame::threadInGamesContext) << "the thread's context is put back";
    game.hDC = desktop.GetDC(game.hWnd);
    ASSERT_NE(game.hDC, nullptr);

    fakes::FakeKeyboard keys;  // no key down
    TriggerDetector detector(keys);
    DibSurface box, whole;
    GameLook look(game, CaptureSettings{}, GameCopyBuffers{box, whole});
    EXPECT_EQ(orb::testing::ReasonOf(detector.FindTrigger(look, CaptureSettings{})),
              std::optional<std::string>("TimeUp"));
    const GameCopy& picture = look.Whole();
    EXPECT_EQ(picture.pixels.width, 640);
    EXPECT_EQ(picture.pixels.height, 480);
    EXPECT_TRUE(ShowsEndScreen(picture, *FindEndScreen(Trigger::TimeUp)));
}

// A window that is not stretched (a DPI-aware game) keeps the size it is told.
TEST_P(StretchedGameTest, AWindowThatIsNotStretchedKeepsItsSize) {
    const WindowsCase& c = GetParam();
    StretchedGame::window = nullptr;  // no window is stretched
    Win32Desktop desktop(c.calls, c.geometry);
    EXPECT_EQ(desktop.GetClientRect(ToWindowId(m_game.Window())), (ClientRect{0, 0, 640, 480}));
}

INSTANTIATE_TEST_SUITE_P(Windows, StretchedGameTest, ::testing::Values(Windows7(), Windows81(), Windows10()),
                         [](const auto& info) { return std::string(info.param.name); });

// Corners that cannot be converted leave the size as the window queries told it.
TEST(LogicalClientSizeTest, AFailedConversionLeavesThePhysicalSize) {
    const WindowGeometryCalls refusing{&::GetClientRect, [](HWND, LPPOINT) -> BOOL { return FALSE; },
                                       &::PhysicalToLogicalPoint};
    const RECT physical{0, 0, 960, 720};
    const RECT size = LogicalClientSize(::GetDesktopWindow(), physical, DynCalls{}, refusing);
    EXPECT_EQ(size.right, 960);
    EXPECT_EQ(size.bottom, 720);
}

}  // namespace
}  // namespace orb::win32
