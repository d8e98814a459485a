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

Process::Process(const fs::path& exe, const std::wstring& arguments, const fs::path& workDir) {
    std::wstring commandLine = L"\"" + exe.wstring() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workDir.c_str(), &startup,
                        &info)) {
        return;
    }
    const win32::UniqueHandle thread(info.hThread);  // not needed
    m_process.Reset(info.hProcess);
    m_id = info.dwProcessId;
}

Process::Process(Process&& other) noexcept
    : m_process(std::move(other.m_process)), m_id(std::exchange(other.m_id, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        Kill();
        m_process = std::move(other.m_process);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

bool Process::Running() const { return m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT; }

void Process::Kill() {
    if (Running()) {
        TerminateProcess(m_process.Get(), 0);
        WaitForSingleObject(m_process.Get(), 5000);
    }
    m_process.Reset();
    m_id = 0;
}

bool Process::WaitForExit(std::chrono::milliseconds timeout) const {
    if (!m_process) return true;
    return WaitForSingleObject(m_process.Get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

OtherWindow::OtherWindow()
    // Below the tool and the game (at most 1280 x 960 beside it), so neither is covered.
    : m_window(CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 1100, 200, 100,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)) {}

fs::path BinFolder() {
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    buffer.resize(length);
    return fs::path(buffer).parent_path();
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

namespace {
struct FindData {
    DWORD pid;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK FindProc(HWND window, LPARAM param) {
    auto* data = reinterpret_cast<FindData*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != data->pid || !IsWindowVisible(window)) return TRUE;
    if (WindowText(window) != data->title) return TRUE;
    data->found = window;
    return FALSE;
}
}  // namespace

HWND FindProcessWindow(DWORD pid, const wchar_t* title, std::chrono::milliseconds timeout) {
    FindData data{pid, title, nullptr};
    WaitUntil(
        [&] {
            EnumWindows(FindProc, reinterpret_cast<LPARAM>(&data));
            return data.found != nullptr;
        },
        timeout);
    return data.found;
}

HWND FindToolDialog(HWND tool, std::chrono::milliseconds timeout) {
    struct Search {
        DWORD pid;
        HWND found;
    } search{0, nullptr};
    GetWindowThreadProcessId(tool, &search.pid);
    WaitUntil(
        [&] {
            EnumWindows(
                [](HWND window, LPARAM param) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(param);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(window, &pid);
                    wchar_t className[16] = {};
                    GetClassNameW(window, className, 16);
                    if (pid != s->pid || !IsWindowVisible(window) || std::wstring(className) != L"#32770") return TRUE;
                    s->found = window;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeout);
    return search.found;
}

std::wstring WindowText(HWND window) {
    // WM_GETTEXT works across processes (the system marshals the buffer).
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::string WindowTextUtf8(HWND window) { return win32::Narrow(WindowText(window)); }

void SetEditText(HWND window, const std::wstring& text) {
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ClickButton(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

bool IsButtonChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool BringToFront(HWND window) {
    return WaitUntil(
        [&] {
            if (GetForegroundWindow() == window) return true;
            SetForegroundWindow(window);
            return GetForegroundWindow() == window;
        },
        std::chrono::seconds(5));
}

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
