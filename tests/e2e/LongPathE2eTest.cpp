// A save folder whose full path is longer than MAX_PATH (260): nothing of the tool cuts it on the
// way from txtDir to the written file, through the settings check, and through a profile saved and
// loaded. Wine has no such limit of its own, so what this shows is the tool's code.
#include <gtest/gtest.h>

#include <wincodec.h>

#include "ToolSession.h"
#include "platform/win32/Text.h"
#include "shared/win32/Handles.h"
#include "texts/Messages.h"
#include "ui/FormLayout.h"

namespace orb::e2e {
namespace {

using gamesim::GameScene;

// A chain of folders inside `base` whose full path is over 300 characters, made here. (Through
// Win32: the C runtime under std::filesystem stops at MAX_PATH.)
std::vector<fs::path> MakeLongFolderIn(const fs::path& base) {
    std::vector<fs::path> chain;
    fs::path folder = base;
    for (int level = 0; folder.wstring().size() <= 300; ++level) {
        folder /= L"a-folder-with-a-rather-long-name-" + std::to_wstring(level) + L"-abcdefghijklmnopqrstuvwxyz";
        if (!CreateDirectoryW(folder.c_str(), nullptr)) return {};
        chain.push_back(folder);
    }
    return chain;
}

// The names of the files (not folders) in `folder`.
std::vector<std::wstring> FileNamesIn(const fs::path& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    win32::UniqueFindHandle find(FindFirstFileW((folder / L"*").c_str(), &data));
    if (!find) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (FindNextFileW(find.Get(), &data));
    return names;
}

// Removes the chain and its files, deepest first, so that the scratch folder can go.
void RemoveChain(const std::vector<fs::path>& chain) {
    for (auto folder = chain.rbegin(); folder != chain.rend(); ++folder) {
        for (const std::wstring& name : FileNamesIn(*folder)) DeleteFileW((*folder / name).c_str());
        RemoveDirectoryW(folder->c_str());
    }
}

TEST(LongPathE2e, ShotsGoIntoASaveFolderLongerThanMaxPathAndAProfileKeepsIt) {
    ToolSession session("longpath");
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::TimeUp));
    const std::vector<fs::path> chain = MakeLongFolderIn(session.Folder());
    ASSERT_FALSE(chain.empty());
    struct Cleanup {
        const std::vector<fs::path>& chain;
        ~Cleanup() { RemoveChain(chain); }
    } cleanup{chain};
    const fs::path& folder = chain.back();
    ASSERT_GT(folder.wstring().size(), 300u);

    session.EditSettings([&] { SetEditText(session.Control(ui::kIdTxtDir), folder.wstring()); });
    ASSERT_TRUE(session.BringGameToFront());
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();

    // One whole picture in the long folder, under its full name, and nothing else there.
    std::vector<std::wstring> written;
    ASSERT_TRUE(WaitUntil(
        [&] {
            written = FileNamesIn(folder);
            return written.size() == 1;
        },
        6s));
    const fs::path file = folder / written[0];
    EXPECT_EQ(file.extension(), L".jpg");
    EXPECT_EQ(win32::Narrow(written[0]).rfind("TimeUp ", 0), 0u) << win32::Narrow(written[0]);
    const DecodedImage picture = DecodeImageFile(file);
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.container, GUID_ContainerFormatJpeg);
    EXPECT_EQ(picture.width, 500u);
    EXPECT_EQ(picture.height, 375u);

    // The folder survives a profile save and load whole.
    session.EditSettings([&] {
        SetEditText(session.Control(ui::kIdCmbSetting), L"ＬＯＮＧ");
        ClickButton(session.Control(ui::kIdCmdSave));
    });
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(session.Folder() / L"ＬＯＮＧ.orb"); }, 3s));
    SetEditText(session.Control(ui::kIdTxtDir), L"");
    ClickButton(session.Control(ui::kIdCmdLoad));
    const std::string folderText = win32::Narrow(folder.wstring());
    EXPECT_TRUE(WaitUntil([&] { return WindowTextUtf8(session.Control(ui::kIdTxtDir)) == folderText; }, 3s))
        << WindowTextUtf8(session.Control(ui::kIdTxtDir));
    EXPECT_FALSE(session.NaviIsRed()) << session.Navi();
}

}  // namespace
}  // namespace orb::e2e
