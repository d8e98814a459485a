// The release as a player has it: the zip unpacked into a folder of its own, the tool started
// from there beside the game simulator. scripts/test-package.sh builds and unpacks the zip and
// names the unpacked folder in ORB_PACKAGE_FOLDER; these tests run only from there.
#include <gtest/gtest.h>

#include <wincodec.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "OrbVersion.h"
#include "ToolSession.h"
#include "platform/win32/Text.h"
#include "settings/CaptureSettings.h"
#include "texts/Messages.h"

namespace orb::e2e {
namespace {

using gamesim::GameScene;

fs::path PackageFolder() {
    std::wstring folder(32768, L'\0');
    const DWORD length =
        GetEnvironmentVariableW(L"ORB_PACKAGE_FOLDER", folder.data(), static_cast<DWORD>(folder.size()));
    folder.resize(length < folder.size() ? length : 0);
    return folder;
}

// Mean absolute difference per colour channel between a decoded picture and the expected one.
double MeanDifference(const DecodedImage& picture, const Image& expected) {
    double sum = 0;
    for (int y = 0; y < expected.Height(); ++y) {
        for (int x = 0; x < expected.Width(); ++x) {
            const BYTE* got = &picture.bgra[(static_cast<size_t>(y) * picture.width + x) * 4];
            const Bgra want = expected.At(x, y);
            sum += std::abs(got[0] - want.b) + std::abs(got[1] - want.g) + std::abs(got[2] - want.r);
        }
    }
    return sum / (3.0 * expected.Width() * expected.Height());
}

TEST(Package, UnpackedToolShootsEachEndScreenIntoItsOwnFolder) {
    const fs::path folder = PackageFolder();
    ASSERT_FALSE(folder.empty()) << "ORB_PACKAGE_FOLDER names the unpacked release (scripts/test-package.sh)";
    ASSERT_TRUE(fs::exists(folder / "Orbelshutter.exe")) << folder;
    ToolSession session(ToolSession::Installed{folder});
    ASSERT_NE(session.Tool(), nullptr) << "the unpacked program did not open its window";

    struct Screen {
        GameScene scene;
        const char* reason;
    };
    std::vector<Screen> screens;
    for (std::size_t row = 0; row < kEndScreens.size(); ++row)
        screens.push_back({gamesim::EndScreenScene(row), kEndScreens[row].reason});
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::Play));
    session.EditSettings();  // the settings as a player finds them at the first start
    ASSERT_TRUE(session.BringGameToFront());
    size_t shots = 0;
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.reason);
        ASSERT_TRUE(session.ShowScene(GameScene::Play));
        ToolSession::WaitForTicks(1);
        ASSERT_TRUE(session.ShowScene(screen.scene));
        const auto files = session.WaitForFiles(L".jpg", ++shots, 8s);
        ASSERT_EQ(files.size(), shots) << session.Navi();
        EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    }

    // One file per end screen, in the unpacked folder, at the default size and size limit, and
    // showing the game's picture.
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.reason);
        fs::path shot;
        for (const fs::path& file : FilesWithExtension(folder, L".jpg"))
            if (IsShotName(file, screen.reason)) shot = file;
        ASSERT_FALSE(shot.empty());
        EXPECT_EQ(shot.parent_path(), folder);
        EXPECT_LE(fs::file_size(shot), 100u * 1000u);
        const DecodedImage picture = DecodeImageFile(shot);
        ASSERT_TRUE(picture.ok);
        EXPECT_EQ(picture.container, GUID_ContainerFormatJpeg);
        ASSERT_EQ(picture.width, 500u);
        ASSERT_EQ(picture.height, 375u);
        // JPEG is lossy: the picture is near the simulator's own drawing of this screen (about 3
        // per channel at the default size limit) and far from the other end screens.
        const double own = MeanDifference(picture, ExpectedShot(screen.scene, 640, 480, 500, 375, CaptureSettings{}));
        EXPECT_LT(own, 6.0) << "the JPEG is not the game's picture";
        for (const Screen& other : screens) {
            if (other.scene == screen.scene) continue;
            const double theirs =
                MeanDifference(picture, ExpectedShot(other.scene, 640, 480, 500, 375, CaptureSettings{}));
            EXPECT_GT(theirs, 2 * own) << "the picture looks as much like " << other.reason;
        }
    }
}

// A value of the version resource's string table (language Japanese, code page Unicode).
std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return L"";
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

struct VersionCase {
    const char* test;
    const wchar_t* file;
    DWORD fileType;
};

class PackageVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(PackageVersion, IsTheProjectVersion) {
    const VersionCase& c = GetParam();
    const fs::path file = PackageFolder() / c.file;
    ASSERT_TRUE(fs::exists(file)) << file;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(ORB_VERSION_MINOR, ORB_VERSION_MAJOR)));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, ORB_VERSION_PATCH)));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, c.fileType);

    const std::wstring version = win32::Widen(ORB_VERSION_TEXT4);
    EXPECT_EQ(VersionString(info, L"FileVersion"), version);
    EXPECT_EQ(VersionString(info, L"ProductVersion"), version);
    EXPECT_EQ(VersionString(info, L"ProductName"), L"Orbelshutter");
    EXPECT_EQ(VersionString(info, L"OriginalFilename"), c.file);
}

INSTANTIATE_TEST_SUITE_P(Package, PackageVersion,
                         ::testing::Values(VersionCase{"program", L"Orbelshutter.exe", VFT_APP},
                                           VersionCase{"library", L"imgctl.dll", VFT_DLL}),
                         [](const auto& info) { return std::string(info.param.test); });

}  // namespace
}  // namespace orb::e2e
