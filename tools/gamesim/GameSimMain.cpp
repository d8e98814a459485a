// gamesim.exe: a stand-in for the game. A top-level window titled "MeteosOnline" whose client
// area shows the play scene or one of the three end screens, drawn exactly (a DIB section filled
// by the portable renderer and copied with BitBlt). Commands: see GameSimProtocol.h.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "GameSimProtocol.h"
#include "SceneRender.h"
#include "resources/GameSimResource.h"
#include "platform/win32/BaseWindow.h"
#include "platform/win32/WinDynCalls.h"
#include "shared/win32/DibInfo.h"
#include "shared/win32/Handles.h"

namespace orb::gamesim {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;
constexpr UINT_PTR kCycleTimer = 1;
constexpr UINT_PTR kExitTimer = 2;
constexpr UINT_PTR kFlickerTimer = 3;
constexpr int kMaxClientSide = 8192;
constexpr UINT kNeverSentMessage = kAppMessageBase + 0x3FF0;

struct Options {
    int width = kDefaultClientWidth;
    int height = kDefaultClientHeight;
    GameScene scene = GameScene::Play;
    UINT cycleMs = 0;
    UINT exitAfterMs = 0;
    UINT flickerMs = 0;
    std::optional<POINT> clientOrigin;  // where the client area's top-left corner goes on screen
    std::optional<bool> dpiAware;       // the window's DPI awareness; unset: the process's default
};

std::optional<long> ParseNumber(std::wstring_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    return value;
}

// "640x480" or "10,20": two numbers around a separator.
std::optional<std::pair<long, long>> ParsePair(std::wstring_view text, wchar_t separator) {
    const std::size_t at = text.find(separator);
    if (at == std::wstring_view::npos) return std::nullopt;
    const auto a = ParseNumber(text.substr(0, at));
    const auto b = ParseNumber(text.substr(at + 1));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

std::optional<Options> ParseOptions(int argc, wchar_t** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view name = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::wstring_view value = argv[++i];
        if (name == L"--size") {
            const auto size = ParsePair(value, L'x');
            if (!size || size->first < 1 || size->second < 1 || size->first > kMaxClientSide ||
                size->second > kMaxClientSide)
                return std::nullopt;
            options.width = static_cast<int>(size->first);
            options.height = static_cast<int>(size->second);
        } else if (name == L"--scene") {
            std::string ascii;
            for (wchar_t c : value) ascii.push_back(c < 128 ? static_cast<char>(c) : '?');
            const auto scene = SceneFromName(ascii);
            if (!scene) return std::nullopt;
            options.scene = *scene;
        } else if (name == L"--cycle" || name == L"--exit-after" || name == L"--flicker") {
            const auto ms = ParseNumber(value);
            if (!ms || *ms < 1) return std::nullopt;
            UINT& option = name == L"--cycle"        ? options.cycleMs
                           : name == L"--exit-after" ? options.exitAfterMs
                                                     : options.flickerMs;
            option = static_cast<UINT>(*ms);
        } else if (name == L"--dpi") {
            if (value != L"unaware" && value != L"aware") return std::nullopt;
            options.dpiAware = value == L"aware";
        } else if (name == L"--pos") {
            const auto pos = ParsePair(value, L',');
            if (!pos) return std::nullopt;
            options.clientOrigin = POINT{pos->first, pos->second};
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// Puts the thread that makes the window in DPI-unaware mode, as an old game runs, or in
// per-monitor aware mode: a window keeps the awareness its thread had when it was made. The
// function is looked up at run time (Windows 10 1607 and later); false when it is missing or
// refuses (Wine 8 has no per-monitor v2: v1 is taken then).
bool SetThreadDpiAwareness(bool aware) {
    const auto set = win32::DynCalls::System().SetThreadDpiAwarenessContext;
    if (set == nullptr) return false;
    if (!aware) return set(DPI_AWARENESS_CONTEXT_UNAWARE) != nullptr;
    return set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != nullptr ||
           set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE) != nullptr;
}

// The outer window rectangle whose client area is width x height with its corner at the origin.
RECT OuterRectForClient(int width, int height) {
    RECT rc{0, 0, width, height};
    ::AdjustWindowRectEx(&rc, kStyle, FALSE, kExStyle);
    return rc;
}

class GameSimWindow : public win32::BaseWindow<GameSimWindow> {
    friend class win32::BaseWindow<GameSimWindow>;

public:
    explicit GameSimWindow(const Options& options)
        : m_options(options), m_scene(options.scene), m_lastEndScreen(options.scene) {}
    bool Create(HINSTANCE instance) {
        // Without a placement the client area starts at the screen's left edge, just below the caption.
        const RECT outer = OuterRectForClient(m_options.width, m_options.height);
        const POINT origin = m_options.clientOrigin.value_or(POINT{0, -outer.top});
        const win32::WindowPlacement placement{.exStyle = kExStyle,
                                               .style = kStyle,
                                               .x = origin.x + outer.left,
                                               .y = origin.y + outer.top,
                                               .width = outer.right - outer.left,
                                               .height = outer.bottom - outer.top};
        const HWND hwnd =
            CreateOwnWindow(instance, win32::WindowClass{.name = kGameSimClassName}.WithIcons(instance, IDI_GAMESIM),
                            kGameTitleW.data(), placement);
        if (!hwnd) return false;
        SetClientSize(m_options.width, m_options.height);
        ::ShowWindow(hwnd, SW_SHOW);
        ::UpdateWindow(hwnd);
        if (m_options.cycleMs) ::SetTimer(hwnd, kCycleTimer, m_options.cycleMs, nullptr);
        if (m_options.exitAfterMs) ::SetTimer(hwnd, kExitTimer, m_options.exitAfterMs, nullptr);
        if (m_options.flickerMs) ::SetTimer(hwnd, kFlickerTimer, m_options.flickerMs, nullptr);
        return true;
    }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_PAINT: OnPaint(); return 0;
            case WM_ERASEBKGND: return 1;  // the scene covers the whole client area
            case WM_SIZE: OnSize(); return 0;
            case WM_GETMINMAXINFO: {
                // Allow client areas larger than the screen (a 1280 x 960 client on a 1280 wide screen).
                auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                info->ptMaxTrackSize = POINT{kMaxClientSide + 64, kMaxClientSide + 64};
                return 0;
            }
            case WM_TIMER: OnTimer(wParam); return 0;
            case kGameSimSetScene: {
                const auto scene = SceneFromIndex(static_cast<std::intptr_t>(wParam));
                if (!scene) return 0;
                ShowScene(*scene);
                return 1;
            }
            case kGameSimSetNearMiss: {
                const auto scene = SceneFromIndex(static_cast<std::intptr_t>(wParam));
                const auto channel = ChannelFromIndex(static_cast<std::intptr_t>(lParam));
                if (!scene || !channel || SceneEndScreen(*scene) == nullptr) return 0;
                ShowScene(*scene, channel);
                return 1;
            }
            case kGameSimResize: {
                const auto width = static_cast<int>(wParam);
                const auto height = static_cast<int>(lParam);
                if (width < 1 || height < 1 || width > kMaxClientSide || height > kMaxClientSide) return 0;
                return SetClientSize(width, height) ? 1 : 0;
            }
            case kGameSimGetScene: return static_cast<LRESULT>(m_scene);
            case kGameSimGetSize: return static_cast<LRESULT>((m_frameHeight << 16) | m_frameWidth);
            case WM_DESTROY: ::PostQuitMessage(0); return 0;
            default: return ::DefWindowProcW(Hwnd(), message, wParam, lParam);
        }
    }

    // Sizes the window so that its client area is exactly width x height (the frame, if any, is
    // measured rather than assumed), keeping the client's top-left corner in place.
    bool SetClientSize(int width, int height) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            RECT client{};
            RECT window{};
            ::GetClientRect(Hwnd(), &client);
            ::GetWindowRect(Hwnd(), &window);
            if (client.right == width && client.bottom == height) break;
            const int outerW = (window.right - window.left) + (width - client.right);
            const int outerH = (window.bottom - window.top) + (height - client.bottom);
            ::SetWindowPos(Hwnd(), nullptr, 0, 0, outerW, outerH, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        OnSize();
        RECT client{};
        ::GetClientRect(Hwnd(), &client);
        Present();
        return client.right == width && client.bottom == height;
    }

    // Makes the frame match the client size and draws the scene into it.
    void OnSize() {
        RECT client{};
        ::GetClientRect(Hwnd(), &client);
        if (client.right <= 0 || client.bottom <= 0) return;  // minimized
        if (client.right != m_frameWidth || client.bottom != m_frameHeight || !m_frame) {
            if (!MakeFrame(client.right, client.bottom)) return;
        }
        Render();
    }

    bool MakeFrame(int width, int height) {
        win32::TopDownDib dib = win32::CreateTopDownDib(nullptr, width, height);
        if (!dib.bitmap) return false;
        if (!m_memoryDc) m_memoryDc.Reset(::CreateCompatibleDC(nullptr));
        if (!m_memoryDc) return false;
        m_frame = std::move(dib.bitmap);
        m_bits = static_cast<std::uint8_t*>(dib.bits);
        m_frameWidth = width;
        m_frameHeight = height;
        return true;
    }

    void Render() {
        if (!m_frame) return;
        ::GdiFlush();
        RenderScene(ImageView{m_bits, m_frameWidth, m_frameHeight, static_cast<std::ptrdiff_t>(m_frameWidth) * 4},
                    m_scene, m_nearMiss);
    }

    void ShowScene(GameScene scene, std::optional<ColorChannel> nearMiss = std::nullopt) {
        m_scene = scene;
        m_nearMiss = nearMiss;
        if (scene != GameScene::Play) m_lastEndScreen = scene;
        Render();
        Present();
    }

    // Paints now and pushes the window's pixels out, so that a reader in another process sees the
    // new picture as soon as the command returns. Wine copies a window's pixels to the display
    // when the thread finds its message queue empty: a look for a message that is never sent is
    // such a moment. Reading one pixel of the screen then waits until the display has taken the
    // copy. Both cost next to nothing on Windows.
    void Present() {
        ::InvalidateRect(Hwnd(), nullptr, FALSE);
        ::UpdateWindow(Hwnd());
        ::GdiFlush();
        MSG none;
        ::PeekMessageW(&none, Hwnd(), kNeverSentMessage, kNeverSentMessage, PM_NOREMOVE);
        POINT origin{0, 0};
        ::ClientToScreen(Hwnd(), &origin);
        win32::WindowDcGuard screen(nullptr);
        if (screen) ::GetPixel(screen.Get(), origin.x, origin.y);
    }

    void OnTimer(WPARAM id) {
        if (id == kCycleTimer) ShowScene(NextCycleScene(m_scene, m_lastEndScreen));
        if (id == kExitTimer) ::DestroyWindow(Hwnd());
        if (id == kFlickerTimer) {
            // Nothing is drawn anew: the scene's picture stays in the frame, only what is painted
            // changes, at once.
            m_blackShown = !m_blackShown;
            Present();
        }
    }

    void OnPaint() {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(Hwnd(), &ps);
        if (dc && m_frame && m_memoryDc) {
            win32::SelectObjectGuard select(m_memoryDc.Get(), m_frame.Get());
            if (select.Selected())
                ::BitBlt(dc, 0, 0, m_frameWidth, m_frameHeight, m_memoryDc.Get(), 0, 0,
                         m_blackShown ? BLACKNESS : SRCCOPY);
        }
        ::EndPaint(Hwnd(), &ps);
    }

    Options m_options;
    GameScene m_scene;
    GameScene m_lastEndScreen;               // the end screen shown last, for the cycle
    std::optional<ColorChannel> m_nearMiss;  // the end scene's last sample point off in this channel
    win32::UniqueDc m_memoryDc;
    win32::UniqueBitmap m_frame;
    std::uint8_t* m_bits = nullptr;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    bool m_blackShown = false;  // --flicker: pure black painted instead of the scene
};

}  // namespace
}  // namespace orb::gamesim

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using namespace orb::gamesim;
    const std::optional<Options> options = ParseOptions(__argc, __wargv);
    if (!options) return 2;
    // Before the window exists; this one thread makes it and runs it.
    if (options->dpiAware && !SetThreadDpiAwareness(*options->dpiAware)) return 3;
    GameSimWindow window(*options);
    if (!window.Create(instance)) return 1;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
