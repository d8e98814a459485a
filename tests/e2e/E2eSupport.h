#pragma once
// Driving the real Orbelshutter.exe and the game simulator from outside, as a player would:
// start both, bring windows to the front, set texts, click, read the navigator line, and look at
// the files written.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BinFolder.h"
#include "ChildProcess.h"
#include "Foreground.h"
#include "GameSimProcess.h"
#include "GameSimProtocol.h"
#include "ImageDecoding.h"
#include "ScratchFolder.h"
#include "TapKey.h"
#include "WaitUntil.h"
#include "platform/Image.h"
#include "platform/win32/Text.h"
#include "settings/CaptureSettings.h"
#include "shared/win32/Handles.h"

namespace orb::e2e {

namespace fs = std::filesystem;

// A started process, ended (and waited for) when this goes out of scope; the game simulator
// started and its window found (tests/common/ChildProcess.h, GameSimProcess.h).
using orb::testing::ChildProcess;
using orb::testing::FindProcessWindow;
using orb::testing::GameSimProcess;

// A plain window of the test's own, to have something else than the tool or the game in front.
class OtherWindow {
public:
    OtherWindow();
    HWND Hwnd() const { return m_window.Get(); }

private:
    win32::UniqueHwnd m_window;
};

// The folder of the running test program, where the built executables lie
// (tests/common/BinFolder.h).
using orb::testing::BinFolder;

// A new empty folder for one test (tests/common/ScratchFolder.h).
using orb::testing::ScratchFolder;

// Polls a condition every 50 ms until it holds or the time is up (tests/common/WaitUntil.h).
using orb::testing::WaitUntil;

// A visible dialog box (class #32770) of the tool's process, or nullptr after `timeout`.
HWND FindToolDialog(HWND tool, std::chrono::milliseconds timeout);

// A window's text as UTF-8, of the tool's windows too (platform/win32/Text.h).
using win32::WindowTextUtf8;

// Sets a text box's text and tells its parent, as typing would.
void SetEditText(HWND window, const std::wstring& text);
void ClickButton(HWND button);
bool IsButtonChecked(HWND button);

// Brings a window to the front and waits until it is there (tests/common/Foreground.h).
using orb::testing::BringToFront;

// Counts the pixels of a window's rectangle (client coordinates of the top-level window) that are
// clearly red (R >= 200, G and B <= 80): text drawn in RGB(255, 0, 0).
int CountRedPixels(HWND topLevel, RECT area);

// Image files decoded back (tests/common/ImageDecoding.h).
using orb::testing::DecodedImage;
using orb::testing::DecodeImageFile;

// The files in `folder` whose names end with `extension` (e.g. L".jpg").
std::vector<fs::path> FilesWithExtension(const fs::path& folder, const std::wstring& extension);

// True when a shot's file name has the stem the tool gives it: the reason, then
// " yy年mm月dd日 hh時mm分".
bool IsShotName(const fs::path& file, const std::string& reason);

// Every regular file directly in `folder`.
std::vector<fs::path> FilesIn(const fs::path& folder);

// The whole content of a file; empty when it cannot be read.
std::string ReadFileBytes(const fs::path& file);

// The picture the tool should save of the simulator's `scene` drawn on a client area of
// clientWidth x clientHeight, reduced to width x height with the mosaic of `settings`.
Image ExpectedShot(gamesim::GameScene scene, int clientWidth, int clientHeight, int width, int height,
                   const CaptureSettings& settings);

// How many pixels of `picture` differ from `expected` in blue, green or red; -1 when the sizes differ.
long CountMismatches(const DecodedImage& picture, const Image& expected);

// The stem of the file name without the minute stamp, e.g. "TimeUp" of "TimeUp 26年12月12日 23時14分".
std::string ReasonOf(const fs::path& file);

// Expects a shot as it must be (GoogleTest failures): the reason, the size, and for PNG exactly
// the game's picture of `scene` on a client of clientWidth x clientHeight.
void ExpectShot(const fs::path& file, const char* reason, gamesim::GameScene scene, int clientWidth, int clientHeight,
                int width, int height, const CaptureSettings& settings);

// Presses and releases a key through SendInput (tests/common/TapKey.h).
using orb::testing::TapKey;

}  // namespace orb::e2e
