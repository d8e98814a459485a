// The tool beside a DPI-unaware game (the simulator with --dpi unaware): the end screens are
// recognised and shot, of the chosen size and exactly the game's picture, at several client
// sizes. The tool is per-monitor aware and reads the game in the game's own awareness; Wine does
// not stretch unaware windows, so this shows that those reads work end to end, not the stretched
// case of a scaled Windows display.
#include <gtest/gtest.h>

#include <wincodec.h>

#include "SceneRender.h"
#include "ToolSession.h"
#include "platform/win32/Text.h"
#include "settings/CaptureSettings.h"
#include "texts/Messages.h"
#include "ui/FormLayout.h"

namespace orb::e2e {
namespace {

using gamesim::GameScene;

struct UnawareCase {
    const char* name;
    GameScene scene;
    int width, height;
    const char* reason;
};
void PrintTo(const UnawareCase& c, std::ostream* os) { *os << c.name; }

class UnawareGame : public ::testing::TestWithParam<UnawareCase> {};

TEST_P(UnawareGame, EndScreenIsShotAsTheGamesPicture) {
    const UnawareCase& c = GetParam();
    ToolSession session(c.name);
    ASSERT_TRUE(session.StartGame(c.width, c.height, c.scene, L"--dpi unaware"));
    session.EditSettings([&] { ClickButton(session.Control(ui::OptFileId(0))); });
    ASSERT_TRUE(session.BringGameToFront());
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    const auto files = session.WaitForFiles(L".png", 1);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(win32::Narrow(files[0].stem().wstring()).rfind(c.reason, 0), 0u) << files[0];

    const DecodedImage picture = DecodeImageFile(files[0]);
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.container, GUID_ContainerFormatPng);
    ASSERT_EQ(picture.width, 500u);
    ASSERT_EQ(picture.height, 375u);
    CaptureSettings settings;
    settings.optFile = 0;
    const Image expected = ExpectedShot(c.scene, c.width, c.height, 500, 375, settings);
    EXPECT_EQ(CountMismatches(picture, expected), 0) << "the shot is not the game's picture at this size";
}

INSTANTIATE_TEST_SUITE_P(Sizes, UnawareGame,
                         ::testing::Values(UnawareCase{"unaware640", GameScene::TimeUp, 640, 480, "TimeUp"},
                                           UnawareCase{"unaware960", GameScene::GameSet, 960, 720, "GameSet"},
                                           UnawareCase{"unaware1280", GameScene::Survival, 1280, 960, "生存"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orb::e2e
