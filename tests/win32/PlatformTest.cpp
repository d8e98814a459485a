// The Win32 platform layer against the real system: off-screen surfaces, window pixels, files.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "GameSimProcess.h"
#include "ScratchFolder.h"
#include "TestWindow.h"
#include "platform/win32/BaseWindow.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32FileSystem.h"
#include "recognition/PixelMatch.h"
#include "shared/win32/Handles.h"

namespace orb::win32 {
namespace {

using orb::testing::GameSimProcess;
using orb::testing::PumpMessages;
using orb::testing::TestWindow;
using ::testing::UnorderedElementsAre;

// ---------------------------------------------------------------------------------------------
// Handle owners

// A moved selection is put back once, by its last owner: the DC holds the bitmap until then.
TEST(HandlesTest, ASelectionGoesBackOnceWhenItsLastOwnerEnds) {
    UniqueDc dc(::CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    UniqueBitmap bitmap(::CreateCompatibleBitmap(dc.Get(), 4, 4));
    ASSERT_TRUE(bitmap);
    const HGDIOBJ own = ::GetCurrentObject(dc.Get(), OBJ_BITMAP);
    {
        SelectObjectGuard last;
        {
            SelectObjectGuard first(dc.Get(), bitmap.Get());
            ASSERT_TRUE(first.Selected());
            last = std::move(first);
            EXPECT_FALSE(first.Selected());
        }
        EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get()) << "the moved-from guard put it back";
        EXPECT_TRUE(last.Selected());
    }
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), own);
}

TEST(HandlesTest, AWindowDcKeepsItsWindowThroughAMoveAndResetEmptiesBoth) {
    TestWindow window("Orbelshutter handles window", 10, 10, 120, 80, nullptr);
    WindowDcGuard moved;
    {
        WindowDcGuard dc(window.Hwnd());
        ASSERT_TRUE(dc);
        const HDC handle = dc.Get();
        moved = std::move(dc);
        EXPECT_FALSE(dc);
        EXPECT_EQ(dc.Get(), nullptr);
        EXPECT_EQ(moved.Get(), handle);
    }
    EXPECT_EQ(moved.Window(), window.Hwnd());
    moved.Reset();
    EXPECT_FALSE(moved);
    EXPECT_EQ(moved.Window(), nullptr);
}

TEST(HandlesTest, AScopeExitRunsOnceAtTheEndUnlessReleased) {
    int runs = 0;
    {
        const ScopeExit count([&runs] { ++runs; });
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);
    {
        ScopeExit count([&runs] { ++runs; });
        count.Release();
    }
    EXPECT_EQ(runs, 1);
}

// A moved scope-exit runs its action once, when its last owner ends, and not at all once that
// owner is released.
TEST(HandlesTest, AMovedScopeExitRunsOnceByItsLastOwner) {
    int runs = 0;
    auto count = [&runs] { ++runs; };
    {
        std::optional<ScopeExit<decltype(count)>> last;
        {
            ScopeExit first(count);
            last.emplace(std::move(first));
        }
        EXPECT_EQ(runs, 0) << "the moved-from scope-exit ran the action";
    }
    EXPECT_EQ(runs, 1);
    {
        ScopeExit first(count);
        ScopeExit second(std::move(first));
        second.Release();
    }
    EXPECT_EQ(runs, 1) << "a released scope-exit ran the action";
}

// A named event lives while some handle to it is open: OpenEventW finds it only then.
bool EventExists(const wchar_t* name) {
    return static_cast<bool>(UniqueHandle(::OpenEventW(SYNCHRONIZE, FALSE, name)));
}

// A moved owner closes nothing; the last owner closes once; an owner moved onto closes what it
// held; a released handle is the caller's.
TEST(HandlesTest, OnlyTheLastOwnerClosesAndAReleasedHandleStaysOpen) {
    const wchar_t kFirst[] = L"Local\\orb-handles-test-first";
    const wchar_t kSecond[] = L"Local\\orb-handles-test-second";
    {
        UniqueHandle last;
        {
            UniqueHandle first(::CreateEventW(nullptr, TRUE, FALSE, kFirst));
            ASSERT_TRUE(first);
            UniqueHandle middle(std::move(first));  // moved by construction, then by assignment
            EXPECT_FALSE(first);
            EXPECT_EQ(first.Get(), nullptr);
            last = std::move(middle);
            EXPECT_FALSE(middle);
        }
        EXPECT_TRUE(EventExists(kFirst)) << "a moved-from owner closed the handle";
        UniqueHandle second(::CreateEventW(nullptr, TRUE, FALSE, kSecond));
        ASSERT_TRUE(second);
        last = std::move(second);
        EXPECT_FALSE(EventExists(kFirst)) << "the owner moved onto kept its old handle open";
        EXPECT_TRUE(EventExists(kSecond));
    }
    EXPECT_FALSE(EventExists(kSecond)) << "the last owner did not close";

    UniqueHandle owner(::CreateEventW(nullptr, TRUE, FALSE, kFirst));
    ASSERT_TRUE(owner);
    const HANDLE released = owner.Release();
    EXPECT_FALSE(owner);
    owner.Reset();
    EXPECT_TRUE(EventExists(kFirst)) << "a released handle was closed";
    ::CloseHandle(released);
    EXPECT_FALSE(EventExists(kFirst));
}

// Each kernel-handle owner takes for "none" the value its functions fail with, and only that:
// files, searches and snapshots fail with INVALID_HANDLE_VALUE; processes, threads and events
// with null, and for them INVALID_HANDLE_VALUE is the current process.
TEST(HandlesTest, EachKernelOwnerTakesItsFunctionsFailureForNone) {
    EXPECT_EQ(UniqueFile().Get(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(UniqueFile(INVALID_HANDLE_VALUE));
    EXPECT_EQ(UniqueFile().Release(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(UniqueFindHandle().Get(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(UniqueFindHandle(INVALID_HANDLE_VALUE));

    EXPECT_EQ(UniqueHandle().Get(), nullptr);
    EXPECT_FALSE(UniqueHandle(nullptr));
    const UniqueHandle self(::GetCurrentProcess());  // closing the pseudo handle does nothing
    EXPECT_TRUE(self) << "the current process taken for no process";
    EXPECT_EQ(::GetProcessId(self.Get()), ::GetCurrentProcessId());

    // The real functions' answers.
    const orb::testing::ScratchFolder folder(L"orb-handles");
    const std::wstring path = folder.File(L"file.bin");
    EXPECT_FALSE(UniqueFile(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)))
        << "a missing file opened";
    WIN32_FIND_DATAW data{};
    EXPECT_FALSE(UniqueFindHandle(::FindFirstFileW(path.c_str(), &data))) << "a missing file found";
    {
        const UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        ASSERT_TRUE(file);
        EXPECT_FALSE(UniqueFile(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)))
            << "opened while held without sharing";
    }
    EXPECT_TRUE(UniqueFile(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)))
        << "the file was not closed with its owner";
}

// ---------------------------------------------------------------------------------------------
// DibSurface

TEST(DibSurfaceTest, StartsBlackWithTightTopDownRowsAndItsBitmapInTheDc) {
    DibSurface surface(640, 480);
    const ImageView view = surface.Pixels();
    ASSERT_FALSE(view.Empty());
    EXPECT_EQ(view.width, 640);
    EXPECT_EQ(view.height, 480);
    EXPECT_EQ(view.stride, 640 * 4);
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) ASSERT_EQ(view.At(x, y), Bgra{}) << x << "," << y;

    ASSERT_NE(surface.Dc(), nullptr);
    EXPECT_EQ(surface.DeviceContext(), reinterpret_cast<std::uintptr_t>(surface.Dc()));
    BITMAP bitmap{};
    ASSERT_NE(::GetObjectW(::GetCurrentObject(surface.Dc(), OBJ_BITMAP), sizeof(bitmap), &bitmap), 0);
    EXPECT_EQ(bitmap.bmWidth, 640);
    EXPECT_EQ(bitmap.bmHeight, 480);
    EXPECT_EQ(bitmap.bmBitsPixel, 32);
    EXPECT_EQ(bitmap.bmBits, view.bits);
}

TEST(DibSurfaceTest, GdiDrawingAndPixelWritesMeetInTheSameTopDownBits) {
    DibSurface surface(20, 18);
    // GDI fills the top two rows: the portable view must see them as rows 0 and 1.
    RECT top{0, 0, 20, 2};
    UniqueGdiObject brush(::CreateSolidBrush(RGB(10, 20, 30)));
    ::FillRect(surface.Dc(), &top, static_cast<HBRUSH>(brush.Get()));
    const ImageView view = surface.Pixels();
    EXPECT_EQ(view.At(0, 0), MakeBgra(10, 20, 30));
    EXPECT_EQ(view.At(19, 1), MakeBgra(10, 20, 30));
    EXPECT_EQ(view.At(0, 2), Bgra{});
    EXPECT_EQ(view.At(19, 17), Bgra{});

    // A pixel written through the view is what GDI reads at the same place.
    view.At(7, 11) = MakeBgra(200, 100, 50);
    EXPECT_EQ(::GetPixel(surface.Dc(), 7, 11), RGB(200, 100, 50));
    EXPECT_EQ(::GetPixel(surface.Dc(), 11, 7), RGB(0, 0, 0));
}

struct ResizeCase {
    int width, height;
};

class DibSurfaceResizeTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(DibSurfaceResizeTest, GivesANewBlackSurfaceOfThatSize) {
    const ResizeCase c = GetParam();
    DibSurface surface(20, 18);
    surface.Pixels().At(0, 0) = MakeBgra(255, 255, 255);
    ASSERT_TRUE(surface.Resize(c.width, c.height));
    const ImageView view = surface.Pixels();
    EXPECT_EQ(view.width, c.width);
    EXPECT_EQ(view.height, c.height);
    EXPECT_EQ(view.stride, static_cast<std::ptrdiff_t>(c.width) * 4);
    EXPECT_EQ(surface.Width(), c.width);
    EXPECT_EQ(surface.Height(), c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) ASSERT_EQ(view.At(x, y), Bgra{}) << x << "," << y;
    // GDI draws into the new bitmap: its last pixel is reachable through the DC.
    ASSERT_NE(::SetPixel(surface.Dc(), c.width - 1, c.height - 1, RGB(1, 2, 3)), static_cast<COLORREF>(-1));
    EXPECT_EQ(surface.Pixels().At(c.width - 1, c.height - 1), MakeBgra(1, 2, 3));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DibSurfaceResizeTest,
                         ::testing::Values(ResizeCase{1, 1}, ResizeCase{20, 18}, ResizeCase{500, 375},
                                           ResizeCase{641, 3}, ResizeCase{3, 641}, ResizeCase{1280, 960}));

TEST(DibSurfaceTest, AFailedResizeKeepsTheOldSurfaceAndItsPixels) {
    DibSurface surface(20, 18);
    surface.Pixels().At(5, 6) = MakeBgra(9, 8, 7);
    const ResizeCase failing[] = {{0, 0}, {0, 18}, {20, 0}, {-1, 18}, {20, -5}};
    for (const ResizeCase& c : failing) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_FALSE(surface.Resize(c.width, c.height));
        const ImageView view = surface.Pixels();
        EXPECT_EQ(view.width, 20);
        EXPECT_EQ(view.height, 18);
        EXPECT_EQ(view.At(5, 6), MakeBgra(9, 8, 7));
        EXPECT_EQ(::GetPixel(surface.Dc(), 5, 6), RGB(9, 8, 7));
    }
}

TEST(DibSurfaceTest, AnEmptySurfaceHasNoPixelsButADc) {
    DibSurface surface;
    EXPECT_TRUE(surface.Pixels().Empty());
    EXPECT_NE(surface.Dc(), nullptr);
    EXPECT_TRUE(surface.Resize(4, 3));
    EXPECT_EQ(surface.Pixels().width, 4);
}

// ---------------------------------------------------------------------------------------------
// Win32Desktop against a real window

constexpr int kPatternWidth = 160;
constexpr int kPatternHeight = 120;
constexpr char kPatternTitle[] = "Orbelshutter pattern window 7f3a";

// Four coloured quarters and one odd pixel, so that a mirrored or shifted read shows.
std::uint32_t PatternColor(int x, int y) {
    if (x == 5 && y == 7) return RGB(200, 100, 50);
    const bool right = x >= kPatternWidth / 2;
    const bool bottom = y >= kPatternHeight / 2;
    if (!right && !bottom) return RGB(255, 0, 0);
    if (right && !bottom) return RGB(0, 255, 0);
    if (!right && bottom) return RGB(0, 0, 255);
    return RGB(12, 34, 56);
}

void PaintPattern(HDC dc, const RECT&) {
    const RECT quarters[] = {{0, 0, kPatternWidth / 2, kPatternHeight / 2},
                             {kPatternWidth / 2, 0, kPatternWidth, kPatternHeight / 2},
                             {0, kPatternHeight / 2, kPatternWidth / 2, kPatternHeight},
                             {kPatternWidth / 2, kPatternHeight / 2, kPatternWidth, kPatternHeight}};
    for (const RECT& quarter : quarters) {
        UniqueGdiObject brush(::CreateSolidBrush(PatternColor(quarter.left, quarter.top)));
        ::FillRect(dc, &quarter, static_cast<HBRUSH>(brush.Get()));
    }
    ::SetPixel(dc, 5, 7, PatternColor(5, 7));
}

class DesktopTest : public ::testing::Test {
protected:
    TestWindow window{kPatternTitle, 700, 520, kPatternWidth, kPatternHeight, &PaintPattern};
    Win32Desktop desktop;
};

TEST_F(DesktopTest, FindsTheWindowByItsExactTitleOnly) {
    ASSERT_NE(window.Hwnd(), nullptr);
    EXPECT_EQ(desktop.FindWindowByTitle(kPatternTitle), ToWindowId(window.Hwnd()));
    EXPECT_EQ(desktop.FindWindowByTitle("Orbelshutter pattern window"), 0u);
    EXPECT_EQ(desktop.FindWindowByTitle("No window is called like this 41c9"), 0u);
}

TEST_F(DesktopTest, ReadsTheClientRectangleAndZeroForNoWindow) {
    EXPECT_EQ(desktop.GetClientRect(ToWindowId(window.Hwnd())), (ClientRect{0, 0, kPatternWidth, kPatternHeight}));
    EXPECT_EQ(desktop.GetClientRect(0), ClientRect{});
    HWND gone = nullptr;
    {
        TestWindow shortLived("Orbelshutter short-lived window", 10, 10, 30, 20);
        gone = shortLived.Hwnd();
        EXPECT_EQ(desktop.GetClientRect(ToWindowId(gone)), (ClientRect{0, 0, 30, 20}));
    }
    EXPECT_EQ(desktop.GetClientRect(ToWindowId(gone)), ClientRect{});
}

// Only the window asked about counts: another window in front, of this program (a dialog it
// opened) or of another, is not it.
TEST_F(DesktopTest, ReportsOnlyTheWindowItselfInFront) {
    TestWindow sameProgram("Orbelshutter other window", 200, 10, 80, 60);
    GameSimProcess otherProgram(L"--size 160x120 --scene play --pos 300,10");
    ASSERT_NE(otherProgram.Window(), nullptr);

    ASSERT_TRUE(::SetForegroundWindow(window.Hwnd()));
    PumpMessages();
    EXPECT_TRUE(desktop.IsInFront(ToWindowId(window.Hwnd())));
    EXPECT_FALSE(desktop.IsInFront(ToWindowId(sameProgram.Hwnd())));
    EXPECT_FALSE(desktop.IsInFront(ToWindowId(otherProgram.Window())));
    EXPECT_FALSE(desktop.IsInFront(0));

    ASSERT_TRUE(::SetForegroundWindow(sameProgram.Hwnd()));
    PumpMessages();
    EXPECT_FALSE(desktop.IsInFront(ToWindowId(window.Hwnd())));
    EXPECT_TRUE(desktop.IsInFront(ToWindowId(sameProgram.Hwnd())));

    ASSERT_TRUE(orb::testing::BringToFront(otherProgram.Window()));
    EXPECT_FALSE(desktop.IsInFront(ToWindowId(window.Hwnd())));
    EXPECT_FALSE(desktop.IsInFront(ToWindowId(sameProgram.Hwnd())));
    EXPECT_TRUE(desktop.IsInFront(ToWindowId(otherProgram.Window())));
}

TEST_F(DesktopTest, AMinimizedWindowIsNotReportedInFrontAndRestoredItIsAgain) {
    ASSERT_TRUE(::SetForegroundWindow(window.Hwnd()));
    ::ShowWindow(window.Hwnd(), SW_MINIMIZE);
    PumpMessages();
    ASSERT_TRUE(::IsIconic(window.Hwnd()));
    EXPECT_FALSE(desktop.IsInFront(ToWindowId(window.Hwnd())));
    ::ShowWindow(window.Hwnd(), SW_RESTORE);
    ASSERT_TRUE(orb::testing::BringToFront(window.Hwnd()));  // waits until the system has it in front
    EXPECT_TRUE(desktop.IsInFront(ToWindowId(window.Hwnd())));
}

TEST_F(DesktopTest, GivesNoDcForNoWindow) { EXPECT_EQ(desktop.GetDC(0), nullptr); }

// The copy holds what the system's pixel query reads of the window, every pixel of it.
TEST_F(DesktopTest, CopyRectOfTheClientAreaGivesEveryPixelAsThePixelQueryReadsIt) {
    auto dc = desktop.GetDC(ToWindowId(window.Hwnd()));
    ASSERT_NE(dc, nullptr);
    DibSurface into(kPatternWidth, kPatternHeight);
    ASSERT_TRUE(dc->CopyRect(PixelRect{0, 0, kPatternWidth, kPatternHeight}, into));
    const ImageView copy = into.Pixels();
    for (int y = 0; y < kPatternHeight; ++y)
        for (int x = 0; x < kPatternWidth; ++x) ASSERT_EQ(ColorAt(copy, x, y), PatternColor(x, y)) << x << "," << y;
    const WindowDcGuard direct(window.Hwnd());
    const std::pair<int, int> points[] = {{0, 0},    {79, 59}, {80, 0},    {159, 59}, {0, 60},
                                          {79, 119}, {80, 60}, {159, 119}, {5, 7},    {6, 7}};
    for (auto [x, y] : points) EXPECT_EQ(ColorAt(copy, x, y), ::GetPixel(direct.Get(), x, y)) << x << "," << y;
    // Beyond the client area the query gives the invalid colour, and so does a read off the copy.
    const GameCopy whole{ClientRect{0, 0, kPatternWidth, kPatternHeight},
                         PixelRect{0, 0, kPatternWidth, kPatternHeight}, copy};
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {kPatternWidth + 5, 10}, {10, kPatternHeight + 5}}) {
        EXPECT_EQ(::GetPixel(direct.Get(), x, y), CLR_INVALID) << x << "," << y;
        EXPECT_EQ(ColorAt(whole, x, y), kInvalidColor) << x << "," << y;
    }
}

// A rectangle inside the client area lands at the surface's top left: its pixel (x, y) is the
// window's (left + x, top + y).
TEST_F(DesktopTest, CopyRectOfAPartGivesThatPartAtTheTopLeft) {
    auto dc = desktop.GetDC(ToWindowId(window.Hwnd()));
    ASSERT_NE(dc, nullptr);
    const PixelRect part{61, 43, 90, 70};
    DibSurface into(part.width, part.height);
    ASSERT_TRUE(dc->CopyRect(part, into));
    const GameCopy copy{ClientRect{0, 0, kPatternWidth, kPatternHeight}, part, into.Pixels()};
    for (int y = part.y; y < part.y + part.height; ++y)
        for (int x = part.x; x < part.x + part.width; ++x)
            ASSERT_EQ(ColorAt(copy, x, y), PatternColor(x, y)) << x << "," << y;
}

// What the copy refuses: an empty rectangle, a surface of another size (in either side), a
// surface without a device context. The surface keeps its pixels.
TEST_F(DesktopTest, CopyRectRefusesWhatItCannotCopyExactly) {
    auto dc = desktop.GetDC(ToWindowId(window.Hwnd()));
    ASSERT_NE(dc, nullptr);
    DibSurface into(90, 70);
    EXPECT_FALSE(dc->CopyRect(PixelRect{0, 0, 0, 70}, into));
    EXPECT_FALSE(dc->CopyRect(PixelRect{0, 0, 90, -1}, into));
    EXPECT_FALSE(dc->CopyRect(PixelRect{0, 0, 91, 70}, into));
    EXPECT_FALSE(dc->CopyRect(PixelRect{0, 0, 90, 69}, into));
    EXPECT_EQ(ColorAt(into.Pixels(), 10, 10), 0u) << "a refused copy draws nothing";
    DibSurface empty;
    EXPECT_FALSE(dc->CopyRect(PixelRect{0, 0, 90, 70}, empty));

    class NoDcSurface : public ISurface {
    public:
        bool Resize(int, int) override { return true; }
        ImageView Pixels() override { return image.View(); }
        Image image{90, 70};
    } plain;
    EXPECT_FALSE(dc->CopyRect(PixelRect{0, 0, 90, 70}, plain));
}

// ---------------------------------------------------------------------------------------------
// Keyboard and clock

TEST(KeyboardTest, SeesAKeyHeldDownThroughSendInput) {
    Win32Keyboard keyboard;
    constexpr WORD kKey = VK_F24;     // a key no one has: nothing else reacts to it
    keyboard.GetAsyncKeyState(kKey);  // forget earlier presses
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = kKey;
    ASSERT_EQ(::SendInput(1, &input, sizeof(input)), 1u);
    PumpMessages();
    EXPECT_NE(keyboard.GetAsyncKeyState(kKey) & 0x8000, 0);
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(::SendInput(1, &input, sizeof(input)), 1u);
    PumpMessages();
    EXPECT_EQ(keyboard.GetAsyncKeyState(kKey) & 0x8000, 0);
}

TEST(ClockTest, MillisecondsNeverGoBackAndTheLocalTimeIsADate) {
    Win32Clock clock;
    std::uint32_t previous = clock.TimeGetTime();
    for (int i = 0; i < 50; ++i) {
        const std::uint32_t now = clock.TimeGetTime();
        EXPECT_GE(now, previous);
        previous = now;
        ::Sleep(0);
    }
    SYSTEMTIME system{};
    ::GetLocalTime(&system);
    const LocalTime now = clock.Now();
    EXPECT_GE(now.year, system.wYear);  // a new year may begin between the two reads, no more
    EXPECT_LE(now.year, system.wYear + 1);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_GE(now.hour, 0);
    EXPECT_LE(now.hour, 23);
    EXPECT_GE(now.minute, 0);
    EXPECT_LE(now.minute, 59);
    EXPECT_GE(now.second, 0);
    EXPECT_LE(now.second, 60);
}

// ---------------------------------------------------------------------------------------------
// Win32FileSystem in a fresh folder

// Every name in a folder, hidden ones and folders included.
std::vector<std::string> AllEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    UniqueFindHandle find(::FindFirstFileW((Widen(folder) + L"\\*").c_str(), &data));
    if (!find) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(Narrow(name));
    } while (::FindNextFileW(find.Get(), &data));
    return names;
}

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(::GetFileAttributesW(m_folder.c_str()), INVALID_FILE_ATTRIBUTES); }

    std::string PathOf(const std::string& name) const { return folder + "\\" + name; }

    void WriteFile(const std::string& name, const std::string& content, DWORD attributes = 0) {
        const std::wstring path = Widen(PathOf(name));
        UniqueFile file(
            ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
        file.Reset();
        if (attributes != 0) {
            ASSERT_TRUE(::SetFileAttributesW(path.c_str(), attributes));
        }
    }
    void MakeFolder(const std::string& name) { ASSERT_TRUE(::CreateDirectoryW(Widen(PathOf(name)).c_str(), nullptr)); }

    orb::testing::ScratchFolder m_scratch{L"orb-fs"};
    const std::wstring m_folder = m_scratch.Path();
    const std::string folder = m_scratch.PathUtf8();
    Win32FileSystem files;
};

TEST_F(FileSystemTest, AttributesOfFoldersFilesAndMissingPaths) {
    WriteFile("plain.txt", "abc");
    WriteFile("hidden.txt", "x", FILE_ATTRIBUTE_HIDDEN);
    WriteFile("system.txt", "x", FILE_ATTRIBUTE_SYSTEM);
    WriteFile("locked.txt", "x", FILE_ATTRIBUTE_READONLY);
    MakeFolder("sub");

    struct Case {
        std::string path;
        bool exists = false, directory = false, hidden = false, system = false;
    };
    const Case cases[] = {
        {folder, true, true, false, false},
        {folder + "\\", true, true, false, false},  // a final "\" is accepted for a folder
        {PathOf("sub"), true, true, false, false},
        {PathOf("sub\\"), true, true, false, false},
        {PathOf("plain.txt"), true, false, false, false},
        {PathOf("plain.txt\\"), true, false, false, false},  // and the file: not a folder
        {PathOf("hidden.txt"), true, false, true, false},
        {PathOf("system.txt"), true, false, false, true},
        {PathOf("locked.txt"), true, false, false, false},  // read-only: an ordinary file
        {PathOf("missing.txt"), false},
        {PathOf("missing\\"), false},
        {PathOf("missing\\deeper.txt"), false},
        {"", false},
        {"C:\\", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto attributes = files.GetAttributes(c.path);
        ASSERT_EQ(attributes.has_value(), c.exists);
        if (!c.exists) continue;
        EXPECT_EQ(attributes->directory, c.directory);
        EXPECT_EQ(attributes->hidden, c.hidden);
        EXPECT_EQ(attributes->system, c.system);
    }
}

TEST_F(FileSystemTest, LengthAndContentOfAFile) {
    const std::string content("PNG\0\r\n\xff tail", 12);
    WriteFile("data.bin", content);
    WriteFile("empty.bin", "");
    MakeFolder("sub");
    EXPECT_EQ(files.FileLength(PathOf("data.bin")), std::optional<std::uint64_t>(12));
    EXPECT_EQ(files.FileLength(PathOf("empty.bin")), std::optional<std::uint64_t>(0));
    EXPECT_EQ(files.FileLength(PathOf("sub")), std::nullopt);
    EXPECT_EQ(files.FileLength(PathOf("missing.bin")), std::nullopt);
    EXPECT_EQ(files.ReadWholeFile(PathOf("data.bin")), std::optional<std::string>(content));
    EXPECT_EQ(files.ReadWholeFile(PathOf("empty.bin")), std::optional<std::string>(""));
    EXPECT_EQ(files.ReadWholeFile(PathOf("missing.bin")), std::nullopt);
    EXPECT_EQ(files.ReadWholeFile(PathOf("sub")), std::nullopt);
}

TEST_F(FileSystemTest, ReplaceCreatesAndReplacesAndLeavesNoTemporaryFile) {
    const std::string target = PathOf("shot.jpg");
    ASSERT_TRUE(files.ReplaceFileContents(target, std::string("first, the longer content", 25)));
    EXPECT_EQ(files.ReadWholeFile(target), std::optional<std::string>("first, the longer content"));
    ASSERT_TRUE(files.ReplaceFileContents(target, std::string("2nd\0!", 5)));
    EXPECT_EQ(files.ReadWholeFile(target), std::optional<std::string>(std::string("2nd\0!", 5)));
    ASSERT_TRUE(files.ReplaceFileContents(target, ""));
    EXPECT_EQ(files.FileLength(target), std::optional<std::uint64_t>(0));
    EXPECT_THAT(AllEntries(folder), UnorderedElementsAre("shot.jpg"));
    const auto attributes = files.GetAttributes(target);
    ASSERT_TRUE(attributes);
    EXPECT_FALSE(attributes->hidden);
    EXPECT_EQ(::GetFileAttributesW(win32::Widen(target).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(FileSystemTest, AFailedReplaceLeavesTheTargetAndNoTemporaryFile) {
    // The folder does not exist.
    EXPECT_FALSE(files.ReplaceFileContents(PathOf("nowhere\\shot.png"), "data"));
    EXPECT_FALSE(files.GetAttributes(PathOf("nowhere")));
    // The target is read-only: it keeps its content.
    WriteFile("kept.png", "old", FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(files.ReplaceFileContents(PathOf("kept.png"), "new content"));
    EXPECT_EQ(files.ReadWholeFile(PathOf("kept.png")), std::optional<std::string>("old"));
    // The target is a folder.
    MakeFolder("taken.png");
    EXPECT_FALSE(files.ReplaceFileContents(PathOf("taken.png"), "new content"));
    EXPECT_TRUE(files.GetAttributes(PathOf("taken.png"))->directory);
    EXPECT_FALSE(files.ReplaceFileContents("", "x"));
    EXPECT_THAT(AllEntries(folder), UnorderedElementsAre("kept.png", "taken.png"));
}

TEST_F(FileSystemTest, JapaneseNamesAreRealFilesOnDisk) {
    const std::string name = "手動保存 07年03月23日 14時39分.png";
    const std::string folderName = "保存先フォルダ";
    MakeFolder(folderName);
    const std::string path = PathOf(folderName + "\\" + name);
    ASSERT_TRUE(files.ReplaceFileContents(path, "picture"));
    // The same name through the wide API, character for character.
    const std::wstring widePath = m_folder +
                                  L"\\\u4fdd\u5b58\u5148\u30d5\u30a9\u30eb\u30c0\\"
                                  L"\u624b\u52d5\u4fdd\u5b58 07\u5e7403\u670823\u65e5 14\u664239\u5206.png";
    EXPECT_NE(::GetFileAttributesW(widePath.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(files.FileLength(path), std::optional<std::uint64_t>(7));
    EXPECT_EQ(files.ReadWholeFile(path), std::optional<std::string>("picture"));
    EXPECT_TRUE(files.GetAttributes(PathOf(folderName) + "\\")->directory);
    EXPECT_THAT(files.ListFiles(PathOf(folderName), "*.png"), UnorderedElementsAre(name));
}

TEST_F(FileSystemTest, ListFilesGivesOrdinaryFilesMatchingThePattern) {
    WriteFile("a.orb", "");
    WriteFile("B.ORB", "");
    WriteFile("設定１.orb", "");
    WriteFile("notes.txt", "");
    WriteFile("a.orbit", "");
    WriteFile("orb", "");
    WriteFile("hidden.orb", "", FILE_ATTRIBUTE_HIDDEN);
    WriteFile("system.orb", "", FILE_ATTRIBUTE_SYSTEM);
    WriteFile("locked.orb", "", FILE_ATTRIBUTE_READONLY);  // read-only is still an ordinary file
    MakeFolder("folder.orb");

    EXPECT_THAT(files.ListFiles(folder, "*.orb"), UnorderedElementsAre("a.orb", "B.ORB", "設定１.orb", "locked.orb"));
    EXPECT_THAT(files.ListFiles(folder + "\\", "*.orb"),
                UnorderedElementsAre("a.orb", "B.ORB", "設定１.orb", "locked.orb"));
    EXPECT_THAT(files.ListFiles(folder, "?.orb"), UnorderedElementsAre("a.orb", "B.ORB"));
    EXPECT_THAT(files.ListFiles(folder, "*.txt"), UnorderedElementsAre("notes.txt"));
    EXPECT_THAT(files.ListFiles(folder, "*.png"), UnorderedElementsAre());
    EXPECT_THAT(files.ListFiles(PathOf("missing"), "*.orb"), UnorderedElementsAre());
}

TEST(ProgramFolderTest, IsTheFolderOfTheRunningProgram) {
    const std::string program = ProgramFolder();
    ASSERT_FALSE(program.empty());
    EXPECT_NE(program.back(), '\\');
    EXPECT_NE(program.find(':'), std::string::npos);
    wchar_t module[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
    const std::string modulePath = Narrow(module);
    EXPECT_EQ(modulePath.substr(0, program.size() + 1), program + "\\");
    EXPECT_EQ(modulePath.find('\\', program.size() + 1), std::string::npos);
}

TEST_F(FileSystemTest, CurrentDirectoryFollowsTheProcess) {
    const std::wstring before = CurrentDirectoryWide();
    ASSERT_FALSE(before.empty());
    MakeFolder("作業");
    WriteFile("作業\\here.txt", "1");
    ASSERT_TRUE(::SetCurrentDirectoryW(Widen(PathOf("作業")).c_str()));
    const std::string inside = Narrow(CurrentDirectoryWide());
    // Relative paths are taken from the current directory.
    const bool relativeFound = files.GetAttributes("here.txt").has_value();
    ::SetCurrentDirectoryW(before.c_str());
    EXPECT_EQ(inside, PathOf("作業"));
    EXPECT_TRUE(relativeFound);
    EXPECT_FALSE(files.GetAttributes("here.txt"));
    EXPECT_EQ(CurrentDirectoryWide(), before);
}

// ---------------------------------------------------------------------------------------------
// BaseWindow: a failure in a window's handler ends that message and leaves a debugger's line

// The lines OutputDebugString gives while this lives. The system raises each as an exception
// (the wide form, and the ANSI one if that is not taken) that a vectored handler sees first,
// with or without a debugger: the same lines a debugger or DebugView would show.
class DebugOutputRecorder {
public:
    DebugOutputRecorder() {
        s_lines = &m_lines;
        m_handler = ::AddVectoredExceptionHandler(1, &Record);
    }
    ~DebugOutputRecorder() {
        ::RemoveVectoredExceptionHandler(m_handler);
        s_lines = nullptr;
    }
    DebugOutputRecorder(const DebugOutputRecorder&) = delete;
    DebugOutputRecorder& operator=(const DebugOutputRecorder&) = delete;

    bool Saw(const std::wstring& line) const {
        for (const std::wstring& seen : m_lines)
            if (seen == line) return true;
        return false;
    }
    const std::vector<std::wstring>& Lines() const { return m_lines; }

private:
    static LONG CALLBACK Record(EXCEPTION_POINTERS* info) {
        const EXCEPTION_RECORD& record = *info->ExceptionRecord;
        if (s_lines == nullptr || record.NumberParameters < 2 || record.ExceptionInformation[1] == 0)
            return EXCEPTION_CONTINUE_SEARCH;
        if (record.ExceptionCode == DBG_PRINTEXCEPTION_WIDE_C) {
            s_lines->emplace_back(reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]));
        } else if (record.ExceptionCode == DBG_PRINTEXCEPTION_C) {
            const std::string ansi = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
            s_lines->emplace_back(ansi.begin(), ansi.end());  // the tests' lines are ASCII
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }

    static inline std::vector<std::wstring>* s_lines = nullptr;
    std::vector<std::wstring> m_lines;
    void* m_handler = nullptr;
};

// A window whose handler fails on kFail (with a std::exception) and, when asked, on WM_CREATE
// (with something else).
class FailingWindow : public BaseWindow<FailingWindow> {
    friend class BaseWindow<FailingWindow>;

public:
    static constexpr UINT kFail = WM_APP + 1;

    explicit FailingWindow(bool failCreate) : m_failCreate(failCreate) {
        m_created =
            CreateOwnWindow(::GetModuleHandleW(nullptr), {.name = kClassName}, L"",
                            {.exStyle = 0, .style = WS_POPUP, .x = 0, .y = 0, .width = 10, .height = 10}) != nullptr;
    }
    bool Created() const { return m_created; }

private:
    static constexpr wchar_t kClassName[] = L"OrbTestFailingWindow";

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kFail) throw std::runtime_error("planted failure");
        if (message == WM_CREATE && m_failCreate) throw 42;
        return ::DefWindowProcW(Hwnd(), message, wParam, lParam);
    }

    bool m_failCreate;
    bool m_created = false;
};

TEST(BaseWindowTest, AFailedMessageAnswersZeroAndTellsTheDebuggerWhatWasCaught) {
    FailingWindow window(false);
    ASSERT_TRUE(window.Created());
    DebugOutputRecorder debugger;
    EXPECT_EQ(::SendMessageW(window.Hwnd(), FailingWindow::kFail, 0, 0), 0);
    EXPECT_TRUE(debugger.Saw(L"window message 0x8001 failed: planted failure\n"))
        << debugger.Lines().size() << " lines seen";
    // The window lives on and answers the next message.
    EXPECT_NE(::IsWindow(window.Hwnd()), FALSE);
}

// The object's end takes its window along: no derived class destroys it.
TEST(BaseWindowTest, TheWindowEndsWithItsObject) {
    HWND hwnd = nullptr;
    {
        FailingWindow window(false);
        ASSERT_TRUE(window.Created());
        hwnd = window.Hwnd();
        ASSERT_NE(::IsWindow(hwnd), FALSE);
    }
    EXPECT_EQ(::IsWindow(hwnd), FALSE);
}

// A window whose handler, like the main window's, ends the message loop when its window goes
// (PostQuitMessage at WM_DESTROY), and notes every message it is handed once its destructor has
// begun: by then the derived part is gone, and any call into it is a call into a dead object.
class EndingWindow : public BaseWindow<EndingWindow> {
    friend class BaseWindow<EndingWindow>;

public:
    EndingWindow() {
        s_ending = false;
        s_handled = 0;
        s_late.clear();
        m_created =
            CreateOwnWindow(::GetModuleHandleW(nullptr), {.name = kClassName}, L"",
                            {.exStyle = 0, .style = WS_POPUP, .x = 0, .y = 0, .width = 10, .height = 10}) != nullptr;
    }
    ~EndingWindow() { s_ending = true; }
    EndingWindow(const EndingWindow&) = delete;
    EndingWindow& operator=(const EndingWindow&) = delete;
    bool Created() const { return m_created; }

    // Kept outside the object, which is gone when they are read.
    static inline bool s_ending = false;  // the destructor has begun
    static inline int s_handled = 0;      // messages handled before that
    static inline std::string s_late;     // those handed over after it, as "0x0002 0x0082 "

private:
    static constexpr wchar_t kClassName[] = L"OrbTestEndingWindow";

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (s_ending) {
            char code[16] = {};
            std::snprintf(code, sizeof(code), "0x%04X ", message);
            s_late += code;
            if (message == WM_DESTROY) ::PostQuitMessage(0);
            return 0;
        }
        ++s_handled;
        if (message == WM_DESTROY) ::PostQuitMessage(0);
        return ::DefWindowProcW(Hwnd(), message, wParam, lParam);
    }

    bool m_created = false;
};

// The object goes first and takes its window along: the window's last messages (WM_DESTROY,
// WM_NCDESTROY) take the system's default handling and never reach what is left of the object;
// for the main window a WM_DESTROY handled there would leave a stray WM_QUIT for the next loop.
TEST(BaseWindowTest, NoMessageReachesTheObjectOnceItsDestructorHasBegun) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    HWND hwnd = nullptr;
    {
        EndingWindow window;
        ASSERT_TRUE(window.Created());
        hwnd = window.Hwnd();
        ::SendMessageW(hwnd, WM_NULL, 0, 0);
    }
    EXPECT_GT(EndingWindow::s_handled, 0) << "the handler was called while the object lived";
    EXPECT_EQ(::IsWindow(hwnd), FALSE);
    EXPECT_EQ(EndingWindow::s_late, "") << "messages handed to the object after its destructor began";
    EXPECT_FALSE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a WM_QUIT was left";
}

TEST(BaseWindowTest, AFailedCreationMakesNoWindowAndTellsTheDebugger) {
    DebugOutputRecorder debugger;
    FailingWindow window(true);
    EXPECT_FALSE(window.Created());
    EXPECT_EQ(window.Hwnd(), nullptr);
    EXPECT_TRUE(debugger.Saw(L"window message 0x0001 failed: an exception that is no std::exception\n"))
        << debugger.Lines().size() << " lines seen";
}

}  // namespace
}  // namespace orb::win32
