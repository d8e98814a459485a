#include "ui/FormMain.h"

#include <imm.h>

#include "platform/win32/Text.h"
#include "shared/win32/Handles.h"
#include "texts/Messages.h"
#include "ui/SettingsControls.h"
#include "ui/resources/Resource.h"

namespace orb::ui {
namespace {

using win32::Widen;

constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExStyle = 0;
constexpr wchar_t kUiFontFace[] = L"MS UI Gothic";
// Room for the drop-down part of a combo box below its edit field, at 96 DPI.
constexpr int kComboListHeight = 200;

struct ControlClass {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

ControlClass ClassFor(const ControlDef& def) {
    switch (def.kind) {
        case ControlKind::Frame: return {L"BUTTON", BS_GROUPBOX | WS_GROUP, 0};
        case ControlKind::CheckBox: return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0};
        case ControlKind::Option:
            return {L"BUTTON", static_cast<DWORD>(BS_AUTORADIOBUTTON | (def.groupStart ? WS_GROUP | WS_TABSTOP : 0)),
                    0};
        case ControlKind::Edit:
        case ControlKind::NumberEdit:
            return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE};
        case ControlKind::DropDownList: return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0};
        case ControlKind::ComboBox:
            return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0};
        case ControlKind::Button: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0};
        case ControlKind::Label: return {L"STATIC", SS_LEFT | SS_NOPREFIX | WS_GROUP, 0};
        case ControlKind::Navi: return {L"EDIT", ES_CENTER | ES_READONLY | ES_AUTOHSCROLL | WS_GROUP, WS_EX_CLIENTEDGE};
    }
    return {L"STATIC", 0, 0};
}

bool IsCombo(const ControlDef& def) {
    return def.kind == ControlKind::DropDownList || def.kind == ControlKind::ComboBox;
}

// Where a control goes at `dpi`; a combo box's window also holds its drop-down list.
LayoutRect PlacementAt(const ControlDef& def, int dpi) {
    LayoutRect rect = ScaleToDpi(ClientPlacement(def), dpi);
    if (IsCombo(def)) rect.height += ScaleToDpi(kComboListHeight, dpi);
    return rect;
}

LOGFONTW UiFontDescription(int height, bool bold) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    ::lstrcpynW(font.lfFaceName, kUiFontFace, LF_FACESIZE);
    return font;
}

int LineHeightOf(HFONT font) {
    win32::UniqueDc dc(::CreateCompatibleDC(nullptr));
    if (!dc) return 0;
    win32::SelectObjectGuard select(dc.Get(), font);
    TEXTMETRICW metrics{};
    return ::GetTextMetricsW(dc.Get(), &metrics) ? static_cast<int>(metrics.tmHeight) : 0;
}

// Makes the closed combo box (its text field) `height` pixels tall. The field is its item height
// plus a frame that depends on the system's look (and Wine adds to the height it is given), so
// measure and correct.
void FitComboField(HWND combo, int height) {
    LRESULT request = ::SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    if (request == CB_ERR) return;
    for (int attempt = 0; attempt < 3; ++attempt) {
        RECT rect{};
        if (!::GetWindowRect(combo, &rect)) return;
        const int error = height - (rect.bottom - rect.top);
        if (error == 0 || request + error <= 0) return;
        request += error;
        ::SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), request);
    }
}

}  // namespace

int FormMain::FontHeightFor(int dpi) {
    // 9 point type. A face whose lines are taller than the layout's text boxes allow (a stand-in
    // with wide ascent and descent, as under Wine) is sized by its line height instead. Bold and
    // regular share the height.
    const int emHeight = -::MulDiv(kFontPoints, dpi, 72);
    const int maxLineHeight = ScaleToDpi(kMaxLineHeight, dpi);
    const LOGFONTW description = UiFontDescription(emHeight, false);
    win32::UniqueFont font(::CreateFontIndirectW(&description));
    if (!font || LineHeightOf(font.Get()) <= maxLineHeight) return emHeight;
    return maxLineHeight;  // a positive height is the line height
}

namespace {

win32::UniqueFont MakeUiFont(int dpi, bool bold) {
    const LOGFONTW description = UiFontDescription(FormMain::FontHeightFor(dpi), bold);
    return win32::UniqueFont(::CreateFontIndirectW(&description));
}

}  // namespace

std::unique_ptr<FormMain> FormMain::Create(HINSTANCE instance, Services services) {
    std::unique_ptr<FormMain> form(new FormMain(std::move(services)));
    win32::WindowClass windowClass{.name = kClassName, .background = ::GetSysColorBrush(COLOR_BTNFACE)};
    windowClass.WithIcons(instance, IDI_ORBELSHUTTER);
    RECT initial{0, 0, kClientWidth, kClientHeight};
    ::AdjustWindowRectEx(&initial, kWindowStyle, FALSE, kWindowExStyle);
    const win32::WindowPlacement placement{.exStyle = kWindowExStyle,
                                           .style = kWindowStyle,
                                           .x = CW_USEDEFAULT,
                                           .y = CW_USEDEFAULT,
                                           .width = initial.right - initial.left,
                                           .height = initial.bottom - initial.top};
    if (form->CreateOwnWindow(instance, windowClass, Widen(msg::kProgramName).c_str(), placement) == nullptr) {
        return nullptr;
    }
    return form;
}

void FormMain::Show(int showCommand) {
    ::ShowWindow(Hwnd(), showCommand);
    ::UpdateWindow(Hwnd());
}

LRESULT FormMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: return OnCreate() ? 0 : -1;
        case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)); return 0;
        case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return 0;
        case WM_CTLCOLORSTATIC: return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_DPICHANGED: OnDpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam)); return 0;
        case WM_DESTROY: OnDestroy(); return 0;
        case WM_NCDESTROY: {
            // The controls are gone with the window (the window handle is let go by the base).
            const LRESULT result = ::DefWindowProcW(Hwnd(), message, wParam, lParam);
            m_controls.fill(nullptr);
            return result;
        }
        default: return ::DefWindowProcW(Hwnd(), message, wParam, lParam);
    }
}

HWND FormMain::Control(int id) const {
    const int row = ControlRow(id);
    return row < 0 ? nullptr : m_controls[static_cast<std::size_t>(row)];
}

bool FormMain::OnCreate() {
    m_dpi = win32::DpiOfWindow(Hwnd(), *m_services.dynCalls);
    MakeFonts(m_dpi);

    for (std::size_t row = 0; row < kControlCount; ++row) {
        m_controls[row] = CreateControl(kFormLayout[row]);
        if (m_controls[row] == nullptr) return false;
    }
    const ControlDef& txtNavi = *FindControl(kIdTxtNavi);
    m_navi.emplace(Control(kIdTxtNavi), txtNavi.caption, m_services.clock, m_fonts);
    FillHotKeyList();
    // Every setting starts as the settings record's default, the boxes as its size mode asks.
    ApplySettingsToControls(Hwnd(), CaptureSettings{});
    ApplyFonts();
    ApplyDpi(m_dpi);
    return ::SetTimer(Hwnd(), kTimer1, kTimer1IntervalMs, nullptr) != 0;
}

HWND FormMain::CreateControl(const ControlDef& def) {
    const ControlClass cls = ClassFor(def);
    const LayoutRect rect = PlacementAt(def, m_dpi);
    DWORD style = WS_CHILD | WS_VISIBLE | cls.style;
    const HWND control = ::CreateWindowExW(
        cls.exStyle, cls.className, IsCombo(def) ? L"" : Widen(def.caption).c_str(), style, rect.x, rect.y, rect.width,
        rect.height, Hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(def.id)),
        reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(Hwnd(), GWLP_HINSTANCE)), nullptr);
    if (control == nullptr) return nullptr;
    // A number box has no input context: with the IME on (as after typing a Japanese name) it
    // would take full-width digits, which read as no number at all.
    if (def.kind == ControlKind::NumberEdit) ::ImmAssociateContextEx(control, nullptr, 0);
    return control;
}

void FormMain::FillHotKeyList() {
    const HWND cmbKey = Control(kIdCmbKey);
    for (const char hotKey : kHotKeyLetters) {
        const wchar_t letter[2] = {static_cast<wchar_t>(hotKey), L'\0'};
        ::SendMessageW(cmbKey, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(letter));
    }
}

void FormMain::MakeFonts(int dpi) {
    win32::UniqueFont font = MakeUiFont(dpi, false);
    win32::UniqueFont bold = MakeUiFont(dpi, true);
    if (!font || !bold) return;  // keep the fonts we have
    m_fonts.regular = std::move(font);
    m_fonts.bold = std::move(bold);
}

void FormMain::ApplyFonts() {
    for (std::size_t row = 0; row < kControlCount; ++row) {
        const HWND control = m_controls[row];
        if (control == nullptr) continue;
        const bool navi = kFormLayout[row].kind == ControlKind::Navi && m_navi;
        const HFONT font = navi ? m_navi->Font() : m_fonts.regular.Get();
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

void FormMain::ApplyDpi(int dpi, const RECT* suggestedWindowRect) {
    if (dpi <= 0) return;
    const bool fontsChange = dpi != m_dpi || !m_fonts.regular;
    m_dpi = dpi;
    if (fontsChange) {
        MakeFonts(dpi);
        ApplyFonts();
    }
    for (std::size_t row = 0; row < kControlCount; ++row) {
        const HWND control = m_controls[row];
        if (control == nullptr) continue;
        const ControlDef& def = kFormLayout[row];
        const LayoutRect rect = PlacementAt(def, dpi);
        ::MoveWindow(control, rect.x, rect.y, rect.width, rect.height, TRUE);
        if (IsCombo(def)) FitComboField(control, ScaleToDpi(ClientPlacement(def), dpi).height);
    }

    // The client area is the fixed size; the frame around it is whatever the system draws.
    const int clientWidth = ScaleToDpi(kClientWidth, dpi);
    const int clientHeight = ScaleToDpi(kClientHeight, dpi);
    RECT outer{0, 0, clientWidth, clientHeight};
    win32::AdjustWindowRectForDpi(outer, kWindowStyle, kWindowExStyle, dpi, *m_services.dynCalls);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    int x = 0, y = 0;
    if (suggestedWindowRect != nullptr) {
        x = suggestedWindowRect->left;
        y = suggestedWindowRect->top;
    } else {
        flags |= SWP_NOMOVE;
    }
    ::SetWindowPos(Hwnd(), nullptr, x, y, outer.right - outer.left, outer.bottom - outer.top, flags);
    // Correct by what the system really gave, should its frame differ from the computed one.
    RECT client{};
    if (::GetClientRect(Hwnd(), &client) && (client.right != clientWidth || client.bottom != clientHeight)) {
        RECT window{};
        ::GetWindowRect(Hwnd(), &window);
        ::SetWindowPos(Hwnd(), nullptr, 0, 0, (window.right - window.left) + clientWidth - client.right,
                       (window.bottom - window.top) + clientHeight - client.bottom,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    ::InvalidateRect(Hwnd(), nullptr, TRUE);
}

void FormMain::OnDpiChanged(int dpi, const RECT* suggested) { ApplyDpi(dpi, suggested); }

void FormMain::OnCommand(int id, int code, HWND /*control*/) {
    const auto run = [](const std::function<void()>& action) {
        if (action) action();
    };
    if (id >= kIdOptSize0 && id < kIdOptSize0 + kSizeModeCount && code == BN_CLICKED) {
        if (m_actions.sizeModeChosen) m_actions.sizeModeChosen(id - kIdOptSize0);
        return;
    }
    if (id == kIdCmbSetting && code == CBN_EDITCHANGE) {
        run(m_actions.settingNameEdited);
        return;
    }
    if (code != BN_CLICKED) return;
    switch (id) {
        case kIdCmdSave: run(m_actions.saveProfile); break;
        case kIdCmdLoad: run(m_actions.loadProfile); break;
        case kIdCmdDir: run(m_actions.browseSaveFolder); break;
        case kIdCmdDirView: run(m_actions.showSaveFolder); break;
        default: break;
    }
}

void FormMain::OnTimer(UINT_PTR timerId) {
    if (timerId == kTimer1 && m_actions.timer1) m_actions.timer1();
}

LRESULT FormMain::OnCtlColorStatic(HDC dc, HWND control) {
    if (control != nullptr && control == Control(kIdTxtNavi) && m_navi) {
        ::SetTextColor(dc, m_navi->TextColor());
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
    }
    if (control != nullptr && (control == Control(kIdLabel5) || control == Control(kIdLabel6))) {
        // Transparent: the window's background shows through around the text.
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        ::SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
    }
    return ::DefWindowProcW(Hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
}

void FormMain::OnDestroy() {
    ::KillTimer(Hwnd(), kTimer1);
    ::PostQuitMessage(0);
}

void FormMain::ApplySizeMode(int index) { ApplySizeModeRule(Hwnd(), index); }

}  // namespace orb::ui
