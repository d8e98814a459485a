#include "ui/SettingsControls.h"

#include <string>

#include "platform/win32/Text.h"
#include "settings/SettingsFields.h"
#include "ui/FormLayout.h"

namespace orb::ui {
namespace {

// The control that holds a field, or button `index` of an option group.
HWND FieldControl(HWND form, const SettingField& field, int index = -1) {
    const std::string name =
        index < 0 ? std::string(field.name) : std::string(field.name) + "(" + std::to_string(index) + ")";
    const ControlDef* def = FindControl(name);
    return def != nullptr ? ::GetDlgItem(form, def->id) : nullptr;
}

bool IsDropDownList(const SettingField& field) {
    const ControlDef* def = FindControl(field.name);
    return def != nullptr && def->kind == ControlKind::DropDownList;
}

// The text of the selected item of a drop-down list; empty when none is selected.
std::string SelectedItemText(HWND list) {
    const LRESULT selected = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR) return {};
    const LRESULT length = ::SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
    if (length == CB_ERR) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return win32::Narrow(text);
}

void SelectItemText(HWND list, const std::string& text) {
    const std::wstring wide = win32::Widen(text);
    const LRESULT item =
        ::SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str()));
    if (item != CB_ERR) ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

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

}  // namespace

CaptureSettings ReadSettingsFromControls(HWND form) {
    CaptureSettings settings;
    for (const SettingField& field : kSettingFields) {
        switch (field.kind) {
            case FieldKind::Check:
                field.number(settings) =
                    static_cast<CheckState>(::SendMessageW(FieldControl(form, field), BM_GETCHECK, 0, 0));
                break;
            case FieldKind::Choice: {
                // The buttons are asked in index order; the first selected one wins.
                Choice chosen = kNoChoice;
                for (int i = 0; i < field.choiceCount && chosen == kNoChoice; ++i) {
                    if (::SendMessageW(FieldControl(form, field, i), BM_GETCHECK, 0, 0) == BST_CHECKED)
                        chosen = static_cast<Choice>(i);
                }
                field.number(settings) = chosen;
                break;
            }
            case FieldKind::Text:
                field.text(settings) = IsDropDownList(field) ? SelectedItemText(FieldControl(form, field))
                                                             : win32::WindowTextUtf8(FieldControl(form, field));
                break;
        }
    }
    return settings;
}

void ApplySettingsToControls(HWND form, const CaptureSettings& settings) {
    for (const SettingField& field : kSettingFields) {
        switch (field.kind) {
            case FieldKind::Check: SetCheck(FieldControl(form, field), FieldNumber(settings, field)); break;
            case FieldKind::Choice:
                for (int i = 0; i < field.choiceCount; ++i) {
                    ::SendMessageW(FieldControl(form, field, i), BM_SETCHECK,
                                   i == FieldNumber(settings, field) ? BST_CHECKED : BST_UNCHECKED, 0);
                }
                break;
            case FieldKind::Text:
                if (IsDropDownList(field)) {
                    SelectItemText(FieldControl(form, field), FieldText(settings, field));
                } else {
                    win32::SetWindowTextUtf8(FieldControl(form, field), FieldText(settings, field));
                }
                break;
        }
    }
}

}  // namespace orb::ui
