#include "ui/SettingsControls.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win32/Text.h"
#include "settings/SettingsFields.h"
#include "ui/FormLayout.h"

namespace orb::ui {
namespace {

// ---------------------------------------------------------------------------------------------
// Each field's control, found in kFormLayout by its name at compile time: a field without a
// control of its name and a fitting kind fails the build.

constexpr bool KindFits(FieldKind field, ControlKind control) {
    switch (field) {
        case FieldKind::Check: return control == ControlKind::CheckBox;
        case FieldKind::Choice: return control == ControlKind::Option;
        case FieldKind::Text:
            return control == ControlKind::Edit || control == ControlKind::NumberEdit ||
                   control == ControlKind::DropDownList || control == ControlKind::ComboBox;
    }
    return false;
}

// True when `candidate` is "name(index)", the name of button `index` of an option group.
constexpr bool IsButtonName(std::string_view candidate, std::string_view name, int index) {
    if (candidate.size() < name.size() + 3 || candidate.substr(0, name.size()) != name) return false;
    const std::string_view rest = candidate.substr(name.size());
    if (rest.front() != '(' || rest.back() != ')') return false;
    const std::string_view digits = rest.substr(1, rest.size() - 2);
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value == index;
}

// The controls a field lives in: one, or one a button of an option group.
constexpr int ControlCountOf(const SettingField& field) {
    return field.kind == FieldKind::Choice ? field.choiceCount : 1;
}
constexpr int kMaxFieldControls = [] {
    int most = 1;
    for (const SettingField& field : kSettingFields) most = std::max(most, ControlCountOf(field));
    return most;
}();

// The layout row of a field's control (`button` of an option group); -1 when there is none.
constexpr int FieldControlRow(const SettingField& field, int button) {
    for (std::size_t row = 0; row < kControlCount; ++row) {
        const std::string_view name = kFormLayout[row].name;
        if (field.kind == FieldKind::Choice ? IsButtonName(name, field.name, button) : name == field.name)
            return static_cast<int>(row);
    }
    return -1;
}

// kFieldControlRows[field][button]: the rows of kFormLayout, field by field of kSettingFields.
using FieldRows = std::array<int, static_cast<std::size_t>(kMaxFieldControls)>;
constexpr auto kFieldControlRows = [] {
    std::array<FieldRows, kSettingFields.size()> rows{};
    for (std::size_t i = 0; i < kSettingFields.size(); ++i) {
        rows[i].fill(-1);
        for (int button = 0; button < ControlCountOf(kSettingFields[i]); ++button)
            rows[i][static_cast<std::size_t>(button)] = FieldControlRow(kSettingFields[i], button);
    }
    return rows;
}();

// The first field (index in kSettingFields) without a control of its name and kind; -1 when
// every field has its control.
constexpr int FirstFieldWithoutItsControl() {
    for (std::size_t i = 0; i < kSettingFields.size(); ++i) {
        for (int button = 0; button < ControlCountOf(kSettingFields[i]); ++button) {
            const int row = kFieldControlRows[i][static_cast<std::size_t>(button)];
            if (row < 0 || !KindFits(kSettingFields[i].kind, kFormLayout[static_cast<std::size_t>(row)].kind))
                return static_cast<int>(i);
        }
    }
    return -1;
}
static_assert(FirstFieldWithoutItsControl() == -1,
              "a field of kSettingFields has no control of its name and kind in kFormLayout");

// A box that holds a setting's text has no caption of its own: it starts as the settings
// record's default, put there at the window's creation as a profile's settings are.
constexpr bool TextFieldsHaveNoCaption() {
    for (std::size_t i = 0; i < kSettingFields.size(); ++i) {
        if (kSettingFields[i].kind != FieldKind::Text) continue;
        const int row = kFieldControlRows[i][0];
        if (std::string_view(kFormLayout[static_cast<std::size_t>(row)].caption) != "") return false;
    }
    return true;
}
static_assert(TextFieldsHaveNoCaption(), "a box of a setting's text has a caption in kFormLayout");

const ControlDef& FieldControlDef(std::size_t field, int button = 0) {
    return kFormLayout[static_cast<std::size_t>(kFieldControlRows[field][static_cast<std::size_t>(button)])];
}

// The control that holds field `field` of kSettingFields, or button `button` of an option group.
HWND FieldControl(HWND form, std::size_t field, int button = 0) {
    return ::GetDlgItem(form, FieldControlDef(field, button).id);
}

bool IsDropDownList(std::size_t field) { return FieldControlDef(field).kind == ControlKind::DropDownList; }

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
    for (std::size_t f = 0; f < kSettingFields.size(); ++f) {
        const SettingField& field = kSettingFields[f];
        switch (field.kind) {
            case FieldKind::Check:
                field.number(settings) =
                    static_cast<CheckState>(::SendMessageW(FieldControl(form, f), BM_GETCHECK, 0, 0));
                break;
            case FieldKind::Choice: {
                // The buttons are asked in index order; the first selected one wins.
                Choice chosen = kNoChoice;
                for (int i = 0; i < field.choiceCount && chosen == kNoChoice; ++i) {
                    if (::SendMessageW(FieldControl(form, f, i), BM_GETCHECK, 0, 0) == BST_CHECKED)
                        chosen = static_cast<Choice>(i);
                }
                field.number(settings) = chosen;
                break;
            }
            case FieldKind::Text:
                field.text(settings) = IsDropDownList(f) ? SelectedItemText(FieldControl(form, f))
                                                         : win32::WindowTextUtf8(FieldControl(form, f));
                break;
        }
    }
    return settings;
}

void ApplySizeModeRule(HWND form, int optSize) {
    if (optSize < 0 || optSize >= kSizeModeCount) return;
    for (const int box : kSizeModeBoxes) ::EnableWindow(::GetDlgItem(form, box), EnabledUnderSizeMode(box, optSize));
}

void ApplySettingsToControls(HWND form, const CaptureSettings& settings) {
    for (std::size_t f = 0; f < kSettingFields.size(); ++f) {
        const SettingField& field = kSettingFields[f];
        switch (field.kind) {
            case FieldKind::Check: SetCheck(FieldControl(form, f), FieldNumber(settings, field)); break;
            case FieldKind::Choice:
                for (int i = 0; i < field.choiceCount; ++i) {
                    ::SendMessageW(FieldControl(form, f, i), BM_SETCHECK,
                                   i == FieldNumber(settings, field) ? BST_CHECKED : BST_UNCHECKED, 0);
                }
                break;
            case FieldKind::Text:
                if (IsDropDownList(f)) {
                    SelectItemText(FieldControl(form, f), FieldText(settings, field));
                } else {
                    win32::SetWindowTextUtf8(FieldControl(form, f), FieldText(settings, field));
                }
                break;
        }
    }
    ApplySizeModeRule(form, settings.optSize);
}

}  // namespace orb::ui
