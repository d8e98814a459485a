#include "ui/ProfileCommands.h"

#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/win32/Text.h"
#include "settings/NameWidening.h"
#include "settings/Profile.h"
#include "settings/ProfileList.h"
#include "ui/FormLayout.h"

namespace orb::ui {
namespace {

using win32::Narrow;
using win32::Widen;

std::wstring WindowTextWide(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

void SetText(HWND control, const std::string& text) { ::SetWindowTextW(control, Widen(text).c_str()); }

// A check box takes 0, 1 or 2 (greyed). A two-state box cannot show 2 (the system would make it
// 1, checked), so for 2 it becomes a three-state box, and a two-state box again for 0 or 1.
void SetCheck(HWND box, CheckState state) {
    const LONG_PTR style = ::GetWindowLongPtrW(box, GWL_STYLE);
    const LONG_PTR type = style & BS_TYPEMASK;
    LONG_PTR wanted = type;
    if (state == BST_INDETERMINATE && type == BS_AUTOCHECKBOX) wanted = BS_AUTO3STATE;
    if (state == BST_INDETERMINATE && type == BS_CHECKBOX) wanted = BS_3STATE;
    if (state != BST_INDETERMINATE && type == BS_AUTO3STATE) wanted = BS_AUTOCHECKBOX;
    if (state != BST_INDETERMINATE && type == BS_3STATE) wanted = BS_CHECKBOX;
    if (wanted != type) ::SendMessageW(box, BM_SETSTYLE, static_cast<WPARAM>((style & ~BS_TYPEMASK) | wanted), TRUE);
    ::SendMessageW(box, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

// Sets a flag for its lifetime: ChangingSetting while the name box is changed from here.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

}  // namespace

ProfileCommands::ProfileCommands(Services services) : m_services(std::move(services)) {
    if (m_services.codePage == nullptr) m_ownCodePage = std::make_unique<win32::AnsiCodePage>();
    m_codePage = m_services.codePage != nullptr ? m_services.codePage : m_ownCodePage.get();
}

ProfileCommands::~ProfileCommands() = default;

std::string ProfileCommands::SettingName() const { return Narrow(WindowTextWide(Control(kIdCmbSetting))); }

bool ProfileCommands::AskOverwrite(HWND owner) {
    return ::MessageBoxW(owner, Widen(msg::kOverwriteQuestion).c_str(), Widen(msg::kProgramName).c_str(),
                         MB_ICONQUESTION | MB_OKCANCEL) == IDOK;
}

void ProfileCommands::RefreshSettingList() {
    const HWND box = Control(kIdCmbSetting);
    const std::vector<std::string> names = ListProfileNames(m_services.files, m_services.programFolder);
    // Emptying the list empties the name box too: keep its text and caret.
    const std::wstring text = WindowTextWide(box);
    DWORD start = 0, end = 0;
    ::SendMessageW(box, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const FlagScope changing(m_changingSetting);
    ::SendMessageW(box, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : names) {
        ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(name).c_str()));
    }
    ::SetWindowTextW(box, text.c_str());
    ::SendMessageW(box, CB_SETEDITSEL, 0, MAKELPARAM(start, end));
    ::SendMessageW(box, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(box, nullptr, TRUE);
}

void ProfileCommands::SaveProfile() {
    const std::string name = SettingName();
    const CaptureSettings settings = m_services.settings.ReadSettings();
    const HWND owner = m_services.mainWindow;
    const auto confirm = m_services.confirmOverwrite ? m_services.confirmOverwrite
                                                     : std::function<bool()>([owner] { return AskOverwrite(owner); });
    const SaveOutcome outcome = SaveProfileFile(name, settings, m_services.files, *m_codePage, confirm);
    if (const auto message = ProfileMessage(outcome)) m_services.showNavi(*message, true);
    if (outcome == SaveOutcome::Saved || outcome == SaveOutcome::WriteFailed) RefreshSettingList();
}

void ProfileCommands::LoadProfile() {
    const LoadResult result = LoadProfileFile(SettingName(), m_services.files, *m_codePage);
    if (result.outcome == LoadOutcome::Loaded) ApplySettings(result.settings);
    if (const auto message = ProfileMessage(result.outcome)) m_services.showNavi(*message, true);
}

void ProfileCommands::ApplySettings(const CaptureSettings& s) {
    SetCheck(Control(kIdChkTimeUp), s.chkTimeUp);
    SetCheck(Control(kIdChkGameSet), s.chkGameSet);
    SetCheck(Control(kIdChkSurvival), s.chkSurvival);
    SetCheck(Control(kIdChkKey), s.chkKey);
    const HWND hotkey = Control(kIdCmbKey);
    const std::wstring key = Widen(s.cmbKey);
    const LRESULT letter =
        ::SendMessageW(hotkey, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(key.c_str()));
    if (letter != CB_ERR) ::SendMessageW(hotkey, CB_SETCURSEL, static_cast<WPARAM>(letter), 0);
    for (int i = 0; i < kSizeModeCount; ++i) {
        ::SendMessageW(Control(OptSizeId(i)), BM_SETCHECK, i == s.optSize ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if (m_services.selectSizeMode) m_services.selectSizeMode(s.optSize);
    SetText(Control(kIdTxtWidth), s.txtWidth);
    SetText(Control(kIdTxtHeight), s.txtHeight);
    SetText(Control(kIdTxtRate), s.txtRate);
    for (int i = 0; i < kFileFormatCount; ++i) {
        ::SendMessageW(Control(OptFileId(i)), BM_SETCHECK, i == s.optFile ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    SetText(Control(kIdTxtQuality), s.txtQuality);
    SetText(Control(kIdTxtFileSize), s.txtFileSize);
    for (int i = 0; i < kMosaicSlotCount; ++i) {
        SetCheck(Control(ChkMosaicId(i)), s.chkMosaic[static_cast<std::size_t>(i)]);
    }
    SetCheck(Control(kIdChkMosaic2), s.chkMosaic2);
    SetText(Control(kIdTxtDir), s.txtDir);
}

void ProfileCommands::WidenSettingName() {
    if (m_changingSetting) return;
    const HWND box = Control(kIdCmbSetting);
    DWORD start = 0, end = 0;
    ::SendMessageW(box, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start != end) return;
    const std::string text = Narrow(WindowTextWide(box));
    const WidenedName wide = WidenNameWithCaret(text, start);
    if (wide.text == text) return;
    const FlagScope changing(m_changingSetting);
    ::SetWindowTextW(box, Widen(wide.text).c_str());
    const auto caret = static_cast<WORD>(wide.caret);
    ::SendMessageW(box, CB_SETEDITSEL, 0, MAKELPARAM(caret, caret));
}

}  // namespace orb::ui
