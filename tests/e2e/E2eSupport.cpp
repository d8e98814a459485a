#include "E2eSupport.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <thread>
#include <utility>

#include "capture/CaptureParameters.h"

#include "SceneRender.h"
#include "capture/CaptureTick.h"
#include "imaging/Compose.h"
#include "platform/win32/Text.h"

namespace orb::e2e {

using Microsoft::WRL::ComPtr;

OtherWindow::OtherWindow()
    // Below the tool and the game (at most 1280 x 960 beside it), so neither is covered.
    : m_window(CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 1100, 200, 100,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)) {}

HWND FindToolDialog(HWND tool, std::chrono::milliseconds timeout) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tool, &pid);
    return FindProcessWindow(
        pid,
        [](HWND window) {
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            return std::wstring(className) == L"#32770";
        },
        timeout);
}

void SetEditText(HWND window, const std::wstring& text) {
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ClickButton(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

bool IsButtonChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

int CountRedPixels(HWND topLevel, RECT area) {
    const win32::WindowDcGuard windowDc(topLevel);
    if (!windowDc) return 0;
    const HDC dc = windowDc.Get();
    int red = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (c == CLR_INVALID) continue;
            if (GetRValue(c) >= 200 && GetGValue(c) <= 80 && GetBValue(c) <= 80) ++red;
        }
    }
    return red;
}

std::vector<fs::path> FilesWithExtension(const fs::path& folder, const std::wstring& extension) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension().wstring() == extension) files.push_back(entry.path());
    }
    return files;
}

bool IsShotName(const fs::path& file, const std::string& reason) {
    static const std::regex kStamp(
        " [0-9]{2}年(0[1-9]|1[0-2])月(0[1-9]|[12][0-9]|3[01])日 ([01][0-9]|2[0-3])時[0-5][0-9]分");
    const std::string stem = win32::Narrow(file.stem().wstring());
    if (stem.rfind(reason, 0) != 0) return false;
    return std::regex_match(stem.substr(reason.size()), kStamp);
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

std::string ReadFileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// An off-screen surface backed by an Image, standing in for picBuf.
class ImageSurface : public ISurface {
public:
    ImageSurface(int width, int height) : m_image(width, height) {}
    bool Resize(int width, int height) override {
        if (width <= 0 || height <= 0) return false;
        m_image.Resize(width, height);
        return true;
    }
    ImageView Pixels() override { return m_image.View(); }
    const Image& Picture() const { return m_image; }

private:
    Image m_image;
};

}  // namespace

Image ExpectedShot(gamesim::GameScene scene, int clientWidth, int clientHeight, int width, int height,
                   const CaptureSettings& settings) {
    ImageSurface picBuf(width, height);
    FrameComposer composer(picBuf);
    // The simulator's scene as a copy of the game window's whole client area gives it.
    Image drawn(clientWidth, clientHeight);
    gamesim::RenderScene(drawn, scene);
    const GameCopy game{ClientRect{0, 0, clientWidth, clientHeight}, PixelRect{0, 0, clientWidth, clientHeight},
                        drawn.View()};
    const ShotPlan plan = MakeShotPlan(settings, ReadSettingNumbers(settings),
                                       OutputSize{static_cast<float>(width), static_cast<float>(height)});
    return composer.ComposeFrame(game, plan).picture != nullptr ? picBuf.Picture() : Image();
}

long CountMismatches(const DecodedImage& picture, const Image& expected) {
    if (!picture.ok || static_cast<int>(picture.width) != expected.Width() ||
        static_cast<int>(picture.height) != expected.Height())
        return -1;
    long mismatches = 0;
    for (int y = 0; y < expected.Height(); ++y) {
        for (int x = 0; x < expected.Width(); ++x) {
            const BYTE* got = &picture.bgra[(static_cast<size_t>(y) * picture.width + x) * 4];
            const Bgra want = expected.At(x, y);
            if (got[0] != want.b || got[1] != want.g || got[2] != want.r) ++mismatches;
        }
    }
    return mismatches;
}

std::string ReasonOf(const fs::path& file) {
    const std::string stem = win32::Narrow(file.stem().wstring());
    return stem.substr(0, stem.find(' '));
}

}  // namespace orb::e2e
