/*
 * Runs the name box cmbSetting and the save and load buttons. Saving and loading go through the
 * settings module's file functions with the chosen code page and report their outcome on the
 * navigator line; a save that succeeds or fails while writing refills the box's list. The
 * m_changingName flag links RefreshProfileList and WidenProfileName: while either rewrites the
 * box, any change notification it raises returns at once from WidenProfileName.
 */
#include "ui/ProfileCommands.h"

#include <vector>

#include "platform/win32/AnsiCodePage.h"
#include "platform/win32/Text.h"
#include "settings/NameWidening.h"
#include "settings/Profile.h"
#include "settings/ProfileList.h"
#include "shared/win32/Handles.h"
#include "texts/Messages.h"
#include "ui/FormLayout.h"
#include "ui/SettingsControls.h"

namespace orb::ui {
namespace {

using win32::Widen;

// Sets a flag for the scope: set while the name box is changed from here, so that its own change
// notifications are not taken for typing.
[[nodiscard]] auto FlagScope(bool& flag) {
    // The flag is cleared only when the returned guard is destroyed, so the caller must keep it in
    // a local until its work is done.
    flag = true;
    return win32::ScopeExit([&flag] { flag = false; });
}

// Stops `window` from drawing for the scope; then it draws again, all of it, however the scope
// is left.
[[nodiscard]] auto RedrawPaused(HWND window) {
    ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    return win32::ScopeExit([window] {
        ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(window, nullptr, TRUE);
    });
}

}  // namespace

ProfileCommands::ProfileCommands(Services services) : m_services(std::move(services)) {
    // A code page is made here only when none is given. m_codePage then points either at the given
    // one or at this owned one, and is never null afterwards.
    if (m_services.codePage == nullptr) m_ownCodePage = std::make_unique<win32::AnsiCodePage>();
    m_codePage = m_services.codePage != nullptr ? m_services.codePage : m_ownCodePage.get();
}

ProfileCommands::~ProfileCommands() = default;

std::string ProfileCommands::ProfileName() const { return win32::WindowTextUtf8(Control(kIdCmbSetting)); }

bool ProfileCommands::AskOverwrite(HWND owner) {
    return ::MessageBoxW(owner, Widen(msg::kOverwriteQuestion).c_str(), Widen(msg::kProgramName).c_str(),
                         MB_ICONQUESTION | MB_OKCANCEL) == IDOK;
}

void ProfileCommands::RefreshProfileList() {
    const HWND box = Control(kIdCmbSetting);
    const std::vector<std::string> names = ListProfileNames(m_services.files, m_services.programFolder);
    // Emptying the list empties the name box too: keep its text and caret.
    const std::wstring text = Widen(win32::WindowTextUtf8(box));
    // The selection is read before the list is emptied, so the caret can be put back where it was.
    DWORD start = 0, end = 0;
    ::SendMessageW(box, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The guards are destroyed in reverse order. Redrawing resumes first, and the flag is cleared
    // last, after the text and caret are restored.
    const auto changing = FlagScope(m_changingName);
    const auto paused = RedrawPaused(box);
    ::SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : names) {
        ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(name).c_str()));
    }
    ::SetWindowTextW(box, text.c_str());
    ::SendMessageW(box, CB_SETEDITSEL, 0, MAKELPARAM(start, end));
}

void ProfileCommands::SaveProfile() {
    const std::string name = ProfileName();
    const CaptureSettings settings = m_services.settings.ReadSettings();
    const HWND owner = m_services.mainWindow;
    // A given confirmation, as tests supply, takes precedence. Otherwise the OK / Cancel box asks,
    // owned by the main window.
    const auto confirm = m_services.confirmOverwrite ? m_services.confirmOverwrite
                                                     : std::function<bool()>([owner] { return AskOverwrite(owner); });
    const SaveOutcome outcome = SaveProfileFile(name, settings, m_services.files, *m_codePage, confirm);
    if (const auto message = ProfileMessage(outcome)) m_services.navi.Show(*message);
    // Other outcomes leave the list untouched.
    if (outcome == SaveOutcome::Saved || outcome == SaveOutcome::WriteFailed) RefreshProfileList();
}

void ProfileCommands::LoadProfile() {
    const LoadResult result = LoadProfileFile(ProfileName(), m_services.files, *m_codePage);
    // Only a Loaded result reaches the controls. Any other outcome just reports its message, if it
    // has one.
    if (result.outcome == LoadOutcome::Loaded) ApplySettings(result.settings);
    if (const auto message = ProfileMessage(result.outcome)) m_services.navi.Show(*message);
}

void ProfileCommands::ApplySettings(const CaptureSettings& settings) {
    ApplySettingsToControls(m_services.mainWindow, settings);
}

void ProfileCommands::WidenProfileName() {
    if (m_changingName) return;
    const HWND box = Control(kIdCmbSetting);
    DWORD start = 0, end = 0;
    ::SendMessageW(box, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // With a selection (start differs from end), the name is left as typed. Only a bare caret is
    // widened.
    if (start != end) return;
    const std::string text = win32::WindowTextUtf8(box);
    // The result holds the widened text and the caret's position mapped into it.
    const WidenedName wide = WidenNameWithCaret(text, start);
    // An unchanged name returns before any SetWindowTextW, so no further change notification is
    // raised.
    if (wide.text == text) return;
    const auto changing = FlagScope(m_changingName);
    ::SetWindowTextW(box, Widen(wide.text).c_str());
    // CB_SETEDITSEL takes the start and end as two 16-bit halves of one LPARAM, hence the WORD.
    const auto caret = static_cast<WORD>(wide.caret);
    ::SendMessageW(box, CB_SETEDITSEL, 0, MAKELPARAM(caret, caret));
}

}  // namespace orb::ui
