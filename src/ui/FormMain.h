#pragma once
// FormMain: the tool's one window. It holds every setting as a control value, shows the
// navigator line, and runs the capture tick once a second from Timer1.
#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "capture/CaptureStages.h"
#include "capture/CaptureTick.h"
#include "platform/TextEncoding.h"
#include "platform/win32/BaseWindow.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/Handles.h"
#include "platform/win32/ImgctlLibrary.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/WinDynCalls.h"
#include "settings/CaptureSettings.h"
#include "ui/FormLayout.h"
#include "ui/ProfileCommands.h"

namespace orb::ui {

// The system as the window works with it. wWinMain makes the Win32 services (Win32Services
// below); tests may hand in their own.
struct FormServices {
    IDesktop& desktop;
    IKeyboard& keyboard;
    IClock& clock;
    IFileSystem& files;
    IImageLibrary& imageLibrary;
    // The executable's folder: the default save folder and the folder of the profile list.
    std::string programFolder;
    // The overwrite question of the save button; empty for the message box that asks
    // msg::kOverwriteQuestion.
    std::function<bool()> confirmOverwrite = {};
    // The code page of profile files; null for the system's ANSI code page.
    ICodePage* codePage = nullptr;
    // The system functions newer than Windows 7 SP1 (the window's DPI); tests may report them missing.
    const win32::DynCalls* dynCalls = &win32::DynCalls::System();
};

// The real services, owned together; they must outlive the window they are handed to.
struct Win32Services {
    win32::Win32Desktop desktop;
    win32::Win32Keyboard keyboard;
    win32::Win32Clock clock;
    win32::Win32FileSystem files;
    win32::ImgctlLibrary imageLibrary;

    FormServices ForForm() {
        return FormServices{desktop, keyboard, clock, files, imageLibrary, win32::ProgramFolder()};
    }
};

class FormMain : public win32::BaseWindow<FormMain>, public ISettingsSource, public INaviLine {
    friend class win32::BaseWindow<FormMain>;

public:
    static constexpr wchar_t kClassName[] = L"OrbelshutterFormMain";
    static constexpr UINT_PTR kTimer1 = 1;
    static constexpr UINT kTimer1IntervalMs = 1000;
    static constexpr int kPicBufWidth = 640, kPicBufHeight = 480;
    static constexpr int kPicMosaicWidth = 20, kPicMosaicHeight = 18;
    static constexpr int kFontPoints = 9;
    // The tallest line (ascent plus descent) that fits the 18-pixel text boxes, at 96 DPI.
    static constexpr int kMaxLineHeight = 13;

    // Creates the window with its controls and starts Timer1; shows it with `showCommand`.
    // Null when the window cannot be created.
    static std::unique_ptr<FormMain> Create(HINSTANCE instance, int showCommand, FormServices services);
    ~FormMain() override;
    FormMain(const FormMain&) = delete;
    FormMain& operator=(const FormMain&) = delete;

    // The control `id` of kFormLayout; null for an id the layout does not hold.
    HWND Control(int id) const;
    int Dpi() const { return m_dpi; }

    // ISettingsSource: every control read afresh.
    CaptureSettings ReadSettings() const override;
    // INaviLine: the navigator line txtNavi.
    std::string Text() const override;
    void Set(const std::string& text, bool isError) override;

    // The size-mode rule: enables txtWidth, txtHeight, txtRate for the optSize index.
    void ApplySizeMode(int index);
    // Selects optSize(index) as a click would, and applies the size-mode rule.
    void SelectSizeMode(int index);

    // One capture tick, as Timer1 runs it.
    TickOutcome RunTick();
    CaptureTick& Tick() { return *m_tick; }
    ProfileCommands& Profiles() { return *m_profiles; }

    // The LOGFONT height of the window's fonts at `dpi`.
    static int FontHeightFor(int dpi);

    // Places the window and its controls for `dpi` and makes the fonts for it.
    void ApplyDpi(int dpi, const RECT* suggestedWindowRect = nullptr);

private:
    explicit FormMain(FormServices services);
    static bool RegisterWindowClass(HINSTANCE instance);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool OnCreate();
    void OnCommand(int id, int code, HWND control);
    void OnTimer(UINT_PTR timerId);
    LRESULT OnCtlColorStatic(HDC dc, HWND control);
    void OnDpiChanged(int dpi, const RECT* suggested);
    void OnDestroy();

    HWND CreateControl(const ControlDef& def);
    void MakeFonts(int dpi);
    void ApplyFonts();
    void FillHotKeyList();

    int m_dpi = kDesignDpi;

    // The controls, one a row of kFormLayout (the children of m_hwnd, destroyed with it).
    std::array<HWND, kControlCount> m_controls{};

    win32::UniqueFont m_font;
    win32::UniqueFont m_boldFont;
    bool m_naviError = false;
    std::optional<COLORREF> m_naviColor;  // nullopt: the system's window-text colour

    FormServices m_services;
    // The window's two drawing surfaces; never shown.
    win32::DibSurface picBuf{kPicBufWidth, kPicBufHeight};
    win32::DibSurface picMosaic{kPicMosaicWidth, kPicMosaicHeight};
    std::unique_ptr<CaptureStages> m_stages;
    std::unique_ptr<CaptureTick> m_tick;
    std::unique_ptr<ProfileCommands> m_profiles;  // destroyed before the services it uses
};

}  // namespace orb::ui
