// What goes wrong during a long evening beside the game, met by the real tool: the save folder
// vanishes, the disk fills up, the image library is missing or is not ours, the game window
// closes, shrinks to nothing or changes size, a profile cannot be read. Each time the navigator
// line says so, the tool keeps running, no broken file is left, and the first good tick after the
// fault gives a correct shot again.
#include <gtest/gtest.h>

#include <wincodec.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "FileHolder.h"
#include "ToolSession.h"
#include "capture/SettingsCheck.h"
#include "platform/win32/Text.h"
#include "settings/CaptureSettings.h"
#include "settings/Profile.h"
#include "shared/win32/Handles.h"
#include "texts/Messages.h"
#include "ui/FormLayout.h"

namespace orb::e2e {
namespace {

using gamesim::GameScene;

std::set<std::wstring> NamesIn(const fs::path& folder) {
    std::set<std::wstring> names;
    for (const fs::path& file : FilesIn(folder)) names.insert(file.filename().wstring());
    return names;
}

// The files of the tool's folder other than the program and its library.
std::set<std::wstring> OutputNames(const ToolSession& session) {
    std::set<std::wstring> names = NamesIn(session.Folder());
    names.erase(L"Orbelshutter.exe");
    names.erase(L"imgctl.dll");
    return names;
}

// Waits for a file with `extension` in `folder` and returns it when it is the only one (else an
// empty path). A JPEG under the size limit is written several times over: wait for the
// navigator line first.
fs::path WaitForOneFile(const fs::path& folder, const std::wstring& extension) {
    std::vector<fs::path> files;
    WaitUntil(
        [&] {
            files = FilesWithExtension(folder, extension);
            return !files.empty();
        },
        6s);
    return files.size() == 1 ? files[0] : fs::path();
}

// Shots of one reason share a name within a minute. Returns once at least `seconds` of the
// current minute are left (waiting for the next minute when fewer are).
void WaitForRoomInTheMinute(int seconds) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    if (now.wSecond > 60 - seconds) Sleep(static_cast<DWORD>(61 - now.wSecond) * 1000);
}

void WriteFileBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// ---------------------------------------------------------------------------------------------
// The save folder disappears after the settings passed their check.

TEST(FaultsE2e, SaveFolderRemovedAfterTheCheckFailsTheShotUntilItIsBack) {
    ToolSession session("vanishing");
    const fs::path shots = session.Folder() / "shots";
    fs::create_directory(shots);
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::Play));
    session.EditSettings([&] { SetEditText(session.Control(ui::kIdTxtDir), L"shots"); });
    ASSERT_TRUE(session.BringGameToFront());
    ASSERT_TRUE(session.ShowScene(GameScene::TimeUp));
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    ASSERT_FALSE(WaitForOneFile(shots, L".jpg").empty()) << "the check passed and the folder takes shots";
    ASSERT_TRUE(session.ShowScene(GameScene::Play));
    ToolSession::WaitForTicks(1);

    fs::remove_all(shots);
    ASSERT_TRUE(session.ShowScene(GameScene::GameSet));
    EXPECT_TRUE(session.WaitForNavi(msg::kShotFailed.text)) << session.Navi();
    EXPECT_TRUE(session.NaviIsRed());
    ToolSession::WaitForTicks(1);
    EXPECT_TRUE(session.ToolRunning());
    EXPECT_EQ(session.Navi(), msg::kShotFailed.text) << "every tick tries again and fails again";
    EXPECT_FALSE(fs::exists(shots)) << "the tool does not make the folder";
    EXPECT_TRUE(OutputNames(session).empty()) << "nothing was written anywhere else";

    fs::create_directory(shots);
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    const fs::path shot = WaitForOneFile(shots, L".jpg");
    ASSERT_FALSE(shot.empty());
    ExpectShot(shot, "GameSet", GameScene::GameSet, 640, 480, 500, 375, CaptureSettings{});
    EXPECT_EQ(NamesIn(shots).size(), 1u) << "no temporary file is left";
}

// ---------------------------------------------------------------------------------------------
// The image library: missing, or a file of its name that cannot serve. Each counts as missing:
// the settings check says so, and no shot is tried.

enum class LibraryFault { Missing, Folder, TextFile, OtherDll, OtherBitness };

struct LibraryCase {
    const char* name;
    LibraryFault fault;
};

// The 32-bit library of the era's contract (four stdcall exports under their plain names),
// built for the tests with the i686 cross compiler (tests/e2e/fixtures).
fs::path OldThirtyTwoBitLibrary() { return BinFolder() / "fixtures" / "x86-old-contract" / "imgctl.dll"; }

// The machine field of a PE file's header; 0 when it is none.
WORD PeMachine(const fs::path& file) {
    const std::string bytes = ReadFileBytes(file);
    if (bytes.size() < 0x40 || bytes.compare(0, 2, "MZ") != 0) return 0;
    std::uint32_t header = 0;
    std::memcpy(&header, bytes.data() + 0x3C, sizeof(header));
    if (bytes.size() < header + 6 || bytes.compare(header, 4, std::string("PE\0\0", 4)) != 0) return 0;
    WORD machine = 0;
    std::memcpy(&machine, bytes.data() + header + 4, sizeof(machine));
    return machine;
}

class ImageLibraryFault : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(ImageLibraryFault, CountsAsMissingAndTheRightLibraryCopiedInGivesTheNextShot) {
    const LibraryCase& c = GetParam();
    ToolSession session(c.name, /*withImageLibrary=*/false);
    const fs::path library = session.Folder() / "imgctl.dll";
    switch (c.fault) {
        case LibraryFault::Missing: break;
        case LibraryFault::Folder: fs::create_directory(library); break;
        case LibraryFault::TextFile: std::ofstream(library) << "this is no library\r\n"; break;
        case LibraryFault::OtherDll: {
            // A real library of the system that has none of the four operations.
            wchar_t system[MAX_PATH] = {};
            GetSystemDirectoryW(system, MAX_PATH);
            fs::copy_file(fs::path(system) / "msimg32.dll", library);
            break;
        }
        case LibraryFault::OtherBitness: {
            // What a player who already has the era's library has: a 32-bit DLL, which a 64-bit
            // program cannot load (error 193), whatever it exports.
            const fs::path old = OldThirtyTwoBitLibrary();
            ASSERT_TRUE(fs::exists(old)) << "the 32-bit fixture was not built: " << old.string();
            ASSERT_EQ(PeMachine(old), IMAGE_FILE_MACHINE_I386);
            win32::UniqueHmodule loaded(LoadLibraryExW(old.c_str(), nullptr, 0));
            const DWORD error = GetLastError();
            ASSERT_FALSE(loaded);
            EXPECT_EQ(error, static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
            fs::copy_file(old, library);
            break;
        }
    }
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::TimeUp));
    session.EditSettings();
    ASSERT_TRUE(session.BringGameToFront());
    const std::string missing = ProblemMessage(SettingsProblem::NoImageLibrary).text;
    EXPECT_TRUE(session.WaitForNavi(missing)) << session.Navi();
    EXPECT_TRUE(session.NaviIsRed());
    // The end screen on show does not get past the check.
    ToolSession::WaitForTicks(1);
    EXPECT_TRUE(session.ToolRunning());
    EXPECT_EQ(session.Navi(), missing) << "no shot is tried, so none fails or succeeds";
    EXPECT_TRUE(OutputNames(session).empty()) << "nothing is written";

    if (c.fault == LibraryFault::Folder) fs::remove(library);
    // (std::filesystem of this toolchain cannot overwrite a file under Windows.)
    ASSERT_TRUE(CopyFileW((BinFolder() / "imgctl.dll").c_str(), library.c_str(), FALSE));
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    const fs::path shot = WaitForOneFile(session.Folder(), L".jpg");
    ASSERT_FALSE(shot.empty());
    ExpectShot(shot, "TimeUp", GameScene::TimeUp, 640, 480, 500, 375, CaptureSettings{});
    EXPECT_EQ(OutputNames(session).size(), 1u) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Faults, ImageLibraryFault,
                         ::testing::Values(LibraryCase{"missing", LibraryFault::Missing},
                                           LibraryCase{"folder", LibraryFault::Folder},
                                           LibraryCase{"textfile", LibraryFault::TextFile},
                                           LibraryCase{"otherdll", LibraryFault::OtherDll},
                                           LibraryCase{"thirtytwobit", LibraryFault::OtherBitness}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The game window: resized between ticks, minimized, closed.

TEST(FaultsE2e, GameResizedMinimizedAndRestoredIsShotAtItsSizeOfTheMoment) {
    ToolSession session("resized");
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::Play));
    // PNG at half the client size, so that the file shows the size of the moment pixel for pixel.
    CaptureSettings settings;
    settings.optFile = 0;
    settings.optSize = 3;
    settings.txtRate = "50";
    session.EditSettings([&] {
        ClickButton(session.Control(ui::OptFileId(0)));
        ClickButton(session.Control(ui::OptSizeId(3)));
        SetEditText(session.Control(ui::kIdTxtRate), L"50");
        ClickButton(session.Control(ui::kIdChkKey));
    });
    ASSERT_TRUE(session.BringGameToFront());
    ASSERT_TRUE(session.ShowScene(GameScene::TimeUp));
    fs::path shot = WaitForOneFile(session.Folder(), L".png");
    ASSERT_FALSE(shot.empty());
    ExpectShot(shot, "TimeUp", GameScene::TimeUp, 640, 480, 320, 240, settings);
    fs::remove(shot);

    // The game resized during play, a tick, then `scene`: its shot has half the new size.
    const auto shotAfterResize = [&](int width, int height, GameScene scene, const char* reason) {
        ASSERT_TRUE(session.ShowScene(GameScene::Play));
        ASSERT_TRUE(session.ResizeGame(width, height));
        ToolSession::WaitForTicks(1);
        ASSERT_TRUE(session.ShowScene(scene));
        const fs::path resized = WaitForOneFile(session.Folder(), L".png");
        ASSERT_FALSE(resized.empty());
        ExpectShot(resized, reason, scene, width, height, width / 2, height / 2, settings);
        fs::remove(resized);
    };

    // Resized between two ticks: the next shot has the new size, and the end screens are still
    // recognised at it.
    ASSERT_NO_FATAL_FAILURE(shotAfterResize(1024, 768, GameScene::GameSet, "GameSet"));

    // Minimized: the client area is 0 x 0. The end screen cannot be seen, so nothing is taken
    // and no error is shown; a key press asks for a shot of what cannot be seen, and the line
    // says so in red.
    ASSERT_TRUE(session.ShowScene(GameScene::Play));
    ToolSession::WaitForTicks(1);
    ShowWindow(session.Game(), SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil(
        [&] {
            RECT client{};
            GetClientRect(session.Game(), &client);
            return client.right == 0 && client.bottom == 0;
        },
        5s))
        << "a minimized window has no client area";
    ASSERT_TRUE(session.ShowScene(GameScene::Survival));
    ToolSession::WaitForTicks(2);
    EXPECT_NE(session.Navi(), msg::kShotFailed.text);
    EXPECT_NE(session.Navi(), msg::kNoScreen.text);
    EXPECT_TRUE(OutputNames(session).empty());
    TapKey('C');
    EXPECT_TRUE(session.WaitForNavi(msg::kNoScreen.text)) << session.Navi();
    EXPECT_TRUE(session.NaviIsRed());
    EXPECT_TRUE(session.ToolRunning());
    EXPECT_TRUE(OutputNames(session).empty());

    // With the settings to be checked, the size check speaks: half of nothing is too narrow.
    session.EditSettings();
    OtherWindow other;
    ASSERT_TRUE(BringToFront(other.Hwnd()));
    EXPECT_TRUE(session.WaitForNavi(ProblemMessage(SettingsProblem::WidthTooSmall).text)) << session.Navi();
    EXPECT_TRUE(session.NaviIsRed());

    // Restored: the check passes and the end screen on show is taken at once.
    ShowWindow(session.Game(), SW_RESTORE);
    ASSERT_TRUE(session.BringGameToFront());
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    shot = WaitForOneFile(session.Folder(), L".png");
    ASSERT_FALSE(shot.empty());
    ExpectShot(shot, "生存", GameScene::Survival, 1024, 768, 512, 384, settings);
    fs::remove(shot);

    // Made smaller than at the start: the shot shrinks with it.
    ASSERT_NO_FATAL_FAILURE(shotAfterResize(400, 300, GameScene::TimeUp, "TimeUp"));
    EXPECT_TRUE(session.ToolRunning());
}

// A game drawn where the drawing interface cannot read it copies as pure black: a key press then
// writes nothing and says that the game cannot be seen; the game drawn again is shot at once.
TEST(FaultsE2e, AGameThatReadsPureBlackIsSaidSoAndNotShot) {
    ToolSession session("black");
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::Black));
    CaptureSettings settings;
    settings.optFile = 0;
    session.EditSettings([&] {
        ClickButton(session.Control(ui::OptFileId(0)));
        ClickButton(session.Control(ui::kIdChkKey));
    });
    ASSERT_TRUE(session.BringGameToFront());
    ToolSession::WaitForTicks(1);
    EXPECT_NE(session.Navi(), msg::kNoScreen.text) << "without a shot due, black is no error";
    TapKey('C');
    EXPECT_TRUE(session.WaitForNavi(msg::kNoScreen.text)) << session.Navi();
    EXPECT_TRUE(session.NaviIsRed());
    ToolSession::WaitForTicks(1);
    EXPECT_TRUE(OutputNames(session).empty()) << "no black picture is written";
    EXPECT_TRUE(session.ToolRunning());

    // The control shot: the same press with the game drawn.
    ASSERT_TRUE(session.ShowScene(GameScene::Play));
    TapKey('C');
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    const fs::path shot = WaitForOneFile(session.Folder(), L".png");
    ASSERT_FALSE(shot.empty());
    ExpectShot(shot, "手動保存", GameScene::Play, 640, 480, 500, 375, settings);
}

// A save folder on a drive without a disk must not make Windows ask for one: the running program
// has critical errors fail quietly. Its error mode is read inside it, by a thread started there
// at GetErrorMode (kernel32 lies at the same address in every process of a session).
TEST(FaultsE2e, TheRunningProgramHasCriticalErrorsFailQuietly) {
    ToolSession session("errormode");
    ASSERT_NE(session.Tool(), nullptr);
    DWORD pid = 0;
    GetWindowThreadProcessId(session.Tool(), &pid);
    win32::UniqueHandle process(OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid));
    ASSERT_TRUE(process);
    const auto getErrorMode = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetErrorMode")));
    ASSERT_NE(getErrorMode, nullptr);

    // The probe itself, on this process first: it reads what was set.
    const UINT ownMode = GetErrorMode();
    win32::UniqueHandle own(CreateRemoteThread(GetCurrentProcess(), nullptr, 0, getErrorMode, nullptr, 0, nullptr));
    ASSERT_TRUE(own);
    ASSERT_EQ(WaitForSingleObject(own.Get(), 5000), WAIT_OBJECT_0);
    DWORD ownRead = 0;
    ASSERT_TRUE(GetExitCodeThread(own.Get(), &ownRead));
    EXPECT_EQ(ownRead, ownMode);

    win32::UniqueHandle thread(CreateRemoteThread(process.Get(), nullptr, 0, getErrorMode, nullptr, 0, nullptr));
    ASSERT_TRUE(thread) << GetLastError();
    ASSERT_EQ(WaitForSingleObject(thread.Get(), 5000), WAIT_OBJECT_0);
    DWORD mode = 0;
    ASSERT_TRUE(GetExitCodeThread(thread.Get(), &mode));
    EXPECT_NE(mode & SEM_FAILCRITICALERRORS, 0u) << "error mode " << mode;
    EXPECT_TRUE(session.ToolRunning());
}

TEST(FaultsE2e, ClosedGameIsReportedUntilItRunsAgain) {
    ToolSession session("closed");
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::TimeUp));
    session.EditSettings();
    ASSERT_TRUE(session.BringGameToFront());
    // The size-limited JPEG is written several times over: the line speaks when it is done.
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    fs::path shot = WaitForOneFile(session.Folder(), L".jpg");
    ASSERT_FALSE(shot.empty());
    fs::remove(shot);

    // The player closes the game and goes on with another program. (Closing the game's window
    // may hand the front to the tool, which then only says that settings are being edited.)
    ASSERT_TRUE(session.CloseGame());
    OtherWindow other;
    ASSERT_TRUE(BringToFront(other.Hwnd()));
    EXPECT_TRUE(session.WaitForNavi(msg::kNoGame.text)) << session.Navi();
    EXPECT_TRUE(session.NaviIsRed());
    ToolSession::WaitForTicks(1);
    EXPECT_EQ(session.Navi(), msg::kNoGame.text);
    EXPECT_TRUE(session.ToolRunning());

    // The game again, at another size: play, then an end screen.
    ASSERT_TRUE(session.StartGame(800, 600, GameScene::Play));
    ASSERT_TRUE(session.BringGameToFront());
    ToolSession::WaitForTicks(1);
    ASSERT_TRUE(session.ShowScene(GameScene::GameSet));
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    shot = WaitForOneFile(session.Folder(), L".jpg");
    ASSERT_FALSE(shot.empty());
    ExpectShot(shot, "GameSet", GameScene::GameSet, 800, 600, 500, 375, CaptureSettings{});
}

// ---------------------------------------------------------------------------------------------
// Profiles that cannot be read: a file held open by another program, a folder of the name.

TEST(FaultsE2e, ProfileHeldOpenElsewhereIsReportedAndAFolderOfTheNameIsNoProfile) {
    ToolSession session("profiles");
    ASSERT_NE(session.Tool(), nullptr);
    CaptureSettings saved;
    saved.txtWidth = "320";
    const fs::path lockedFile = session.Folder() / "locked.orb";
    std::ofstream(lockedFile, std::ios::binary) << FormatProfile(saved);
    fs::create_directory(session.Folder() / "folder.orb");

    // Unix permissions stop no one here (the tests run as root, and Wine opens files with the
    // process's rights), so the file is made unreadable the Windows way: open without sharing.
    win32::UniqueFile lock(
        CreateFileW(lockedFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(lock);

    session.EditSettings();
    const HWND name = session.Control(ui::kIdCmbSetting);
    const HWND width = session.Control(ui::kIdTxtWidth);
    SetEditText(name, L"locked");
    ClickButton(session.Control(ui::kIdCmdLoad));
    EXPECT_TRUE(session.WaitForNavi(msg::kProfileUnreadable.text)) << session.Navi();
    EXPECT_TRUE(session.NaviIsRed());
    EXPECT_EQ(WindowTextUtf8(width), "500") << "nothing was applied";
    EXPECT_TRUE(session.ToolRunning());

    lock.Reset();
    ClickButton(session.Control(ui::kIdCmdLoad));
    EXPECT_TRUE(WaitUntil([&] { return WindowTextUtf8(width) == "320"; }, 2s)) << "the file loads once it is free";

    // A folder named like a profile is no profile: loading it does nothing and says nothing.
    const std::string naviBefore = session.Navi();
    SetEditText(name, L"folder");
    ClickButton(session.Control(ui::kIdCmdLoad));
    EXPECT_EQ(session.Navi(), naviBefore);
    EXPECT_EQ(WindowTextUtf8(width), "320");
    // Saving under its name cannot replace the folder, and says so.
    ClickButton(session.Control(ui::kIdCmdSave));
    EXPECT_TRUE(session.WaitForNavi(msg::kProfileSaveFailed.text)) << session.Navi();
    EXPECT_TRUE(fs::is_directory(session.Folder() / "folder.orb"));
    EXPECT_TRUE(session.ToolRunning());
}

// ---------------------------------------------------------------------------------------------
// The earlier file held open for a moment by another program (fileholder.exe, sharing reads
// only), as a virus scanner, the search indexer, a sync client or a picture viewer does.

// Watches the navigator line every 20 ms until `done` holds or `timeout` passes; every text it
// showed meanwhile.
std::set<std::string> WatchNavi(const ToolSession& session, const std::function<bool()>& done,
                                std::chrono::milliseconds timeout) {
    std::set<std::string> shown;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        shown.insert(session.Navi());
        if (done()) break;
        Sleep(20);
    }
    return shown;
}
std::set<std::string> WatchNavi(const ToolSession& session, std::chrono::milliseconds duration) {
    return WatchNavi(
        session, [] { return false; }, duration);
}

// A shot over the earlier shot of the same minute while another program holds that file: let go
// within a moment, the shot replaces it on that same tick without a red word; held on, the shot
// fails in red as it always did, the earlier file keeps its bytes, and the next tick after the
// holder let go takes the shot.
TEST(FaultsE2e, AShotOverAFileHeldElsewhereWaitsForItForAMomentElseFailsInRed) {
    ToolSession session("heldshot");
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::Play));
    ASSERT_TRUE(session.BringGameToFront());  // the default settings, used unchecked
    WaitForRoomInTheMinute(20);               // every shot below must have the first one's name
    ASSERT_TRUE(session.ShowScene(GameScene::TimeUp));
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    const fs::path shot = WaitForOneFile(session.Folder(), L".jpg");
    ASSERT_FALSE(shot.empty());
    const std::set<std::wstring> onlyTheShot{shot.filename().wstring()};
    ASSERT_TRUE(session.ShowScene(GameScene::Play));
    ToolSession::WaitForTicks(1);

    // Let go 50 ms after the new shot appeared beside the held one.
    WriteFileBytes(shot, "the earlier shot");
    {
        orb::testing::FileHolder holder(shot.wstring(), orb::testing::FileHolder::Until::NewFileBeside, 50);
        ASSERT_TRUE(holder.Holding());
        ASSERT_TRUE(session.ShowScene(GameScene::TimeUp));
        std::set<std::string> shown = WatchNavi(
            session, [&] { return holder.WaitForExit(0).has_value(); }, 6s);
        ASSERT_TRUE(session.ShowScene(GameScene::Play));
        shown.merge(WatchNavi(session, 1300ms));  // the shot's tick ends, and one tick of play
        EXPECT_EQ(holder.WaitForExit(0), std::optional<DWORD>(orb::testing::HolderExit::kReleased))
            << "the holder let go while the new shot still waited beside the held one";
        EXPECT_EQ(shown.count(msg::kShotFailed.text), 0u) << "no red word while the file was held";
        EXPECT_EQ(session.Navi(), msg::kShotOk.text);
    }
    EXPECT_EQ(OutputNames(session), onlyTheShot);
    EXPECT_NE(ReadFileBytes(shot), "the earlier shot");
    ExpectShot(shot, "TimeUp", GameScene::TimeUp, 640, 480, 500, 375, CaptureSettings{});

    // Held on: the tick fails in red after its tries; the earlier file stays as it was.
    WriteFileBytes(shot, "the earlier shot, once more");
    {
        orb::testing::FileHolder holder(shot.wstring(), orb::testing::FileHolder::Until::Released);
        ASSERT_TRUE(holder.Holding());
        ASSERT_TRUE(session.ShowScene(GameScene::TimeUp));
        EXPECT_TRUE(session.WaitForNavi(msg::kShotFailed.text)) << session.Navi();
        ASSERT_TRUE(session.ShowScene(GameScene::Play));
        EXPECT_TRUE(session.NaviIsRed());
        ToolSession::WaitForTicks(1);
        EXPECT_TRUE(session.ToolRunning());
        EXPECT_EQ(ReadFileBytes(shot), "the earlier shot, once more");
        EXPECT_EQ(OutputNames(session), onlyTheShot) << "nothing is left beside the held file";
        EXPECT_EQ(holder.WaitForExit(0), std::nullopt) << "the file was held throughout";
        EXPECT_EQ(holder.Release(), std::optional<DWORD>(orb::testing::HolderExit::kReleased));
    }
    // Let go, the next tick takes the shot.
    ASSERT_TRUE(session.ShowScene(GameScene::TimeUp));
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    EXPECT_EQ(OutputNames(session), onlyTheShot) << "all shots fell in one minute";
    ExpectShot(shot, "TimeUp", GameScene::TimeUp, 640, 480, 500, 375, CaptureSettings{});
}

// A profile saved over an existing one (the overwrite question answered OK) while another
// program holds the file: let go within a moment, it is saved without a word; held on, the save
// fails in red and the file keeps its bytes. Nothing is left beside it either way.
TEST(FaultsE2e, AProfileSavedOverAFileHeldElsewhereWaitsForItForAMomentElseFailsInRed) {
    ToolSession session("heldprofile");
    // The game runs, so that the ticks during the question have nothing to say.
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::Play));
    const fs::path profile = session.Folder() / "evening.orb";
    CaptureSettings earlier;
    earlier.txtWidth = "320";
    const std::string earlierBytes = FormatProfile(earlier);
    const std::string savedBytes = FormatProfile(CaptureSettings{});  // the tool's settings
    SetEditText(session.Control(ui::kIdCmbSetting), L"evening");

    // Saves and answers the question OK. What the navigator line shows meanwhile, read from the
    // question's end until the tool has done with the save and `done` holds: the tool is still
    // saving (the held file keeps it waiting) when the first read comes, and a window answers a
    // message sent to it before its timer's next tick, so the save's last word is read whatever
    // comes after it. (Under Wine the question's end hands the front to the tool even with the
    // game in front, and the tool's next tick then says that the settings are being edited.)
    const auto save = [&](const std::function<bool()>& done) {
        PostMessageW(session.Control(ui::kIdCmdSave), BM_CLICK, 0, 0);
        const HWND question = FindToolDialog(session.Tool(), 10s);
        EXPECT_NE(question, nullptr) << "no overwrite question";
        if (question == nullptr) return std::set<std::string>{};
        EXPECT_EQ(WindowTextUtf8(GetDlgItem(question, 0xFFFF)), msg::kOverwriteQuestion);
        PostMessageW(GetDlgItem(question, IDOK), BM_CLICK, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(question); }, 5s));
        std::set<std::string> shown = WatchNavi(
            session,
            [&] {
                DWORD_PTR result = 0;  // answered once the tool's window is done with the click
                return SendMessageTimeoutW(session.Tool(), WM_NULL, 0, 0, SMTO_BLOCK, 5000, &result) != 0 && done();
            },
            6s);
        shown.merge(WatchNavi(session, 500ms));
        return shown;
    };

    WriteFileBytes(profile, earlierBytes);
    {
        orb::testing::FileHolder holder(profile.wstring(), orb::testing::FileHolder::Until::NewFileBeside, 50);
        ASSERT_TRUE(holder.Holding());
        const std::set<std::string> shown = save([&] { return holder.WaitForExit(0).has_value(); });
        EXPECT_EQ(holder.WaitForExit(0), std::optional<DWORD>(orb::testing::HolderExit::kReleased))
            << "the holder let go while the new profile still waited beside the held one";
        EXPECT_EQ(shown.count(msg::kProfileSaveFailed.text), 0u);
        EXPECT_EQ(ReadFileBytes(profile), savedBytes);
        EXPECT_EQ(OutputNames(session), std::set<std::wstring>{L"evening.orb"});
    }

    WriteFileBytes(profile, earlierBytes);
    {
        orb::testing::FileHolder holder(profile.wstring(), orb::testing::FileHolder::Until::Released);
        ASSERT_TRUE(holder.Holding());
        // Read as the save ends; its colour on the line is the Win32 tier's to check.
        const std::set<std::string> shown = save([] { return true; });
        EXPECT_EQ(shown.count(msg::kProfileSaveFailed.text), 1u);
        EXPECT_EQ(ReadFileBytes(profile), earlierBytes);
        EXPECT_EQ(OutputNames(session), std::set<std::wstring>{L"evening.orb"}) << "nothing is left beside";
        EXPECT_EQ(holder.WaitForExit(0), std::nullopt) << "the file was held throughout";
    }
    EXPECT_TRUE(session.ToolRunning());
}

// ---------------------------------------------------------------------------------------------
// A full disk. Runs only under tests/e2e/with-small-disk.sh, which mounts a small file system of
// its own and names it in ORB_SMALL_DISK (a Windows path); the test fills it.

std::wstring Environment(const wchar_t* name) {
    const DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0) return {};
    std::wstring value(length, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), length));
    return value;
}

std::uint64_t FreeBytes(const fs::path& folder) {
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return 0;
    return available.QuadPart;
}

std::uint64_t DiskBytes(const fs::path& folder) {
    ULARGE_INTEGER available{}, total{};
    if (!GetDiskFreeSpaceExW(folder.c_str(), &available, &total, nullptr)) return 0;
    return total.QuadPart;
}

// The test fills its disk: never a real one.
constexpr std::uint64_t kMaxSmallDisk = 8u << 20;

// Fills the small disk of `file` with that file until at most `leave` bytes are free.
void FillDisk(const fs::path& file, std::uint64_t leave) {
    if (DiskBytes(file.parent_path()) > kMaxSmallDisk) return;
    std::ofstream out(file, std::ios::binary);
    const std::string block(1024, 'x');
    while (FreeBytes(file.parent_path()) > leave && out.write(block.data(), block.size()) && out.flush()) {}
}

TEST(SmallDisk, AFullDiskFailsTheShotWithoutABrokenFileAndFreedSpaceGivesAShotAgain) {
    const std::wstring disk = Environment(L"ORB_SMALL_DISK");
    if (disk.empty()) {
        const std::wstring why = Environment(L"ORB_SMALL_DISK_UNAVAILABLE");
        GTEST_SKIP() << "no small disk to fill: "
                     << (why.empty() ? "run through tests/e2e/with-small-disk.sh" : win32::Narrow(why));
    }
    const fs::path folder(disk);
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    ASSERT_GT(DiskBytes(folder), 0u);
    ASSERT_LE(DiskBytes(folder), kMaxSmallDisk) << folder << " is no small disk of the test's own";

    // The failed shot must fall in the minute of the good one, to have the same name.
    WaitForRoomInTheMinute(15);

    ToolSession session("smalldisk");
    ASSERT_TRUE(session.StartGame(640, 480, GameScene::TimeUp));
    // The JPEG under the default limit of 100 KB: our library tries quality 100 and then lower
    // ones in memory and writes only the first that fits.
    session.EditSettings([&] { SetEditText(session.Control(ui::kIdTxtDir), folder.wstring()); });
    ASSERT_TRUE(session.BringGameToFront());
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    const fs::path first = WaitForOneFile(folder, L".jpg");
    ASSERT_FALSE(first.empty());
    const std::string firstBytes = ReadFileBytes(first);
    ASSERT_GT(firstBytes.size(), 16'000u);
    ASSERT_LE(firstBytes.size(), 100'000u);

    ASSERT_TRUE(session.ShowScene(GameScene::Play));
    ToolSession::WaitForTicks(1);
    // Room for less than half a shot: the first write runs out of space part way.
    const fs::path filler = folder / "filler.bin";
    FillDisk(filler, firstBytes.size() / 2);
    ASSERT_LT(FreeBytes(folder), firstBytes.size() / 2);
    ASSERT_TRUE(session.ShowScene(GameScene::TimeUp));
    EXPECT_TRUE(session.WaitForNavi(msg::kShotFailed.text)) << session.Navi();
    EXPECT_TRUE(session.NaviIsRed());
    ToolSession::WaitForTicks(1);
    EXPECT_TRUE(session.ToolRunning());
    EXPECT_EQ(NamesIn(folder), (std::set<std::wstring>{first.filename().wstring(), L"filler.bin"}))
        << "no partial or temporary file is left";
    EXPECT_EQ(ReadFileBytes(first), firstBytes) << "the earlier shot of the same name is intact";

    fs::remove(filler);
    EXPECT_TRUE(session.WaitForNavi(msg::kShotOk.text)) << session.Navi();
    const auto shots = FilesWithExtension(folder, L".jpg");
    ASSERT_FALSE(shots.empty());
    for (const fs::path& shot : shots) ExpectShot(shot, "TimeUp", GameScene::TimeUp, 640, 480, 500, 375, {});
    EXPECT_EQ(NamesIn(folder).size(), shots.size()) << "only shots are left";
}

}  // namespace
}  // namespace orb::e2e
