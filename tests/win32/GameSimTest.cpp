// The game simulator as the tool sees it: another process's window, found by its title, read
// through the real desktop with the real trigger detection.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Fakes.h"
#include "GameSimProtocol.h"
#include "GameSimProcess.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/Win32Desktop.h"
#include "recognition/GameLook.h"
#include "shared/win32/Handles.h"
#include "EndScreenNames.h"
#include "game/ReferenceFrame.h"
#include "game/WholeNumber.h"
#include "recognition/Triggers.h"
#include "settings/TextValue.h"

namespace orb {
namespace {

using gamesim::GameScene;
using orb::testing::GameSimProcess;
using win32::ToWindowId;

class GameSimTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (::GetFileAttributesW(GameSimProcess::Path().c_str()) == INVALID_FILE_ATTRIBUTES) return;
        s_game = std::make_unique<GameSimProcess>(L"--size 640x480 --pos 20,40");
        s_window = s_game->Window();
    }
    static void TearDownTestSuite() {
        s_game.reset();
        s_window = nullptr;
    }
    void SetUp() override {
        if (::GetFileAttributesW(GameSimProcess::Path().c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "gamesim.exe is not built beside the tests";
        ASSERT_NE(s_window, nullptr) << "the simulator's window did not appear";
    }

    // The reason the tool's trigger stage gives for the simulator's window as it is now.
    std::optional<std::string> Trigger(int width, int height) {
        win32::Win32Desktop desktop;
        GameWindow game;
        game.hWnd = desktop.FindWindowByTitle(gamesim::kGameTitle);
        EXPECT_EQ(game.hWnd, ToWindowId(s_window));
        game.clientRect = desktop.GetClientRect(game.hWnd);
        EXPECT_EQ(game.clientRect, (ClientRect{0, 0, width, height}));
        game.hDC = desktop.GetDC(game.hWnd);
        EXPECT_NE(game.hDC, nullptr);
        if (!game.hDC) return std::nullopt;
        fakes::FakeKeyboard keys;  // no key down
        TriggerDetector detector(keys);
        win32::DibSurface box, whole;
        GameLook look(game, CaptureSettings{}, GameCopyBuffers{box, whole});
        return testing::ReasonOf(detector.FindTrigger(look, CaptureSettings{}));
    }

    static inline std::unique_ptr<GameSimProcess> s_game;
    static inline HWND s_window = nullptr;
};

struct SimCase {
    const char* name;
    int width, height;
};
void PrintTo(const SimCase& c, std::ostream* os) { *os << c.name; }

class GameSimSizes : public GameSimTest, public ::testing::WithParamInterface<SimCase> {};

TEST_P(GameSimSizes, ScenesAreRecognisedRightAfterEachCommand) {
    const SimCase& c = GetParam();
    ASSERT_EQ(::SendMessageW(s_window, gamesim::kGameSimResize, c.width, c.height), 1);
    EXPECT_EQ(::SendMessageW(s_window, gamesim::kGameSimGetSize, 0, 0), (c.height << 16) | c.width);
    struct Expect {
        GameScene scene;
        const char* reason;  // nullptr: no trigger
    };
    // Play, then each end screen of the table.
    std::vector<Expect> scenes{{GameScene::Play, nullptr}};
    for (std::size_t row = 0; row < kEndScreens.size(); ++row)
        scenes.push_back({gamesim::EndScreenScene(row), kEndScreens[row].reason});
    // Twice round, so that every scene follows another one.
    for (int round = 0; round < 2; ++round) {
        for (const Expect& e : scenes) {
            ASSERT_EQ(::SendMessageW(s_window, gamesim::kGameSimSetScene, static_cast<WPARAM>(e.scene), 0), 1);
            EXPECT_EQ(::SendMessageW(s_window, gamesim::kGameSimGetScene, 0, 0), static_cast<LRESULT>(e.scene));
            const auto reason = Trigger(c.width, c.height);
            if (e.reason)
                EXPECT_EQ(reason, std::optional<std::string>(e.reason)) << "scene " << static_cast<int>(e.scene);
            else
                EXPECT_EQ(reason, std::nullopt);
        }
    }
}

TEST_P(GameSimSizes, EveryEndScreensSamplePointsHaveTheirExactColours) {
    const SimCase& c = GetParam();
    ASSERT_EQ(::SendMessageW(s_window, gamesim::kGameSimResize, c.width, c.height), 1);
    for (std::size_t row = 0; row < kEndScreens.size(); ++row) {
        SCOPED_TRACE(kEndScreens[row].reason);
        ASSERT_EQ(
            ::SendMessageW(s_window, gamesim::kGameSimSetScene, static_cast<WPARAM>(gamesim::EndScreenScene(row)), 0),
            1);
        win32::WindowDcGuard dc(s_window);
        for (const SamplePoint& p : kEndScreens[row].points) {
            const int x = WholeNumber(c.width * ReferenceFrame::XFraction(p.x));
            const int y = WholeNumber(c.height * ReferenceFrame::YFraction(p.y));
            EXPECT_EQ(::GetPixel(dc.Get(), x, y), RGB(p.r, p.g, p.b)) << p.x << "," << p.y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GameSimSizes,
                         ::testing::Values(SimCase{"Reference", 640, 480}, SimCase{"Double", 1280, 960},
                                           SimCase{"Wide", 800, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSimTest, UnknownCommandsChangeNothing) {
    ASSERT_EQ(::SendMessageW(s_window, gamesim::kGameSimResize, 640, 480), 1);
    ASSERT_EQ(::SendMessageW(s_window, gamesim::kGameSimSetScene, static_cast<WPARAM>(GameScene::GameSet), 0), 1);
    EXPECT_EQ(::SendMessageW(s_window, gamesim::kGameSimSetScene, gamesim::kGameSceneCount, 0), 0);
    EXPECT_EQ(::SendMessageW(s_window, gamesim::kGameSimResize, 0, 480), 0);
    EXPECT_EQ(::SendMessageW(s_window, gamesim::kGameSimGetScene, 0, 0), static_cast<LRESULT>(GameScene::GameSet));
    EXPECT_EQ(Trigger(640, 480), std::optional<std::string>("GameSet"));
}

}  // namespace
}  // namespace orb
