#pragma once
// FormMain: the tool's one window. It makes the controls of kFormLayout with their fonts and
// colours, follows the DPI, applies the size-mode rule when told to, holds the navigator line, and
// hands Timer1 and the buttons' events to the actions it is given (ui/Program.h): it shows, and
// runs nothing of its own.
#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/win32/BaseWindow.h"
#include "platform/win32/WinDynCalls.h"
#include "ui/FormLayout.h"
#include "ui/NaviLine.h"

namespace orb::ui {

class FormMain : public win32::BaseWindow<FormMain> {
    friend class win32::BaseWindow<FormMain>;

public:
    static constexpr wchar_t kClassName[] = L"OrbelshutterFormMain";
    static constexpr UINT_PTR kTimer1 = 1;
    static constexpr UINT kTimer1IntervalMs = 1000;
    static constexpr int kFontPoints = 9;
    // The tallest line (ascent plus descent) that fits the 18-pixel text boxes, at 96 DPI.
    static constexpr int kMaxLineHeight = 13;

    // What the window works with.
    struct Services {
        IClock& clock;  // the navigator line's time of its last change
        // The system functions newer than Windows 7 SP1 (the window's DPI); tests may report them missing.
        const win32::DynCalls* dynCalls = &win32::DynCalls::System();
    };

    // What Timer1, the size-mode buttons, the profile controls and the save folder's buttons run;
    // an empty one does nothing.
    struct Actions {
        std::function<void()> timer1;                   // every second
        std::function<void()> saveProfile;              // cmdSave clicked
        std::function<void()> loadProfile;              // cmdLoad clicked
        std::function<void()> settingNameEdited;        // cmbSetting's text typed (CBN_EDITCHANGE)
        std::function<void()> browseSaveFolder;         // cmdDir (参照) clicked
        std::function<void()> showSaveFolder;           // cmdDirView (表示) clicked
        std::function<void(int index)> sizeModeChosen;  // optSize(index) clicked
    };

    // Creates the window, hidden, with its controls, and starts Timer1. Null when the window
    // cannot be created.
    static std::unique_ptr<FormMain> Create(HINSTANCE instance, Services services);
    FormMain(const FormMain&) = delete;
    FormMain& operator=(const FormMain&) = delete;

    void SetActions(Actions actions) { m_actions = std::move(actions); }
    void Show(int showCommand);

    // The control `id` of kFormLayout; null for an id the layout does not hold.
    HWND Control(int id) const;
    NaviLine& Navi() { return *m_navi; }

    // The size-mode rule: enables txtWidth, txtHeight, txtRate for the optSize index
    // (ApplySizeModeRule). Run by the action of the size-mode buttons; putting settings into the
    // controls applies it too.
    void ApplySizeMode(int index);

    // The LOGFONT height of the window's fonts at `dpi`.
    static int FontHeightFor(int dpi);

    // Places the window and its controls for `dpi` and makes the fonts for it.
    void ApplyDpi(int dpi, const RECT* suggestedWindowRect = nullptr);

private:
    explicit FormMain(Services services) : m_services(std::move(services)) {}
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

    Services m_services;
    Actions m_actions;
    int m_dpi = kDesignDpi;

    // The controls, one a row of kFormLayout (the children of the window, destroyed with it).
    std::array<HWND, kControlCount> m_controls{};
    UiFonts m_fonts;
    std::optional<NaviLine> m_navi;  // txtNavi, from the window's creation on
};

}  // namespace orb::ui
