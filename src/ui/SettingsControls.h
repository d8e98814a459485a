#pragma once
// The settings as the main window's controls hold them: each field of kSettingFields lives in the
// control of the same name (an option group in name(0), name(1), ...).
#include <windows.h>

#include "settings/CaptureSettings.h"

namespace orb::ui {

// Every field read afresh from the controls of `form`.
CaptureSettings ReadSettingsFromControls(HWND form);

// Puts every field into its control. A check state of 2 shows as greyed (the box becomes a
// three-state box until 0 or 1 is set); an option index selects that button and clears the
// others of its group; a drop-down list selects the item with exactly that text. The size boxes
// are then enabled as the size mode asks (ApplySizeModeRule).
void ApplySettingsToControls(HWND form, const CaptureSettings& settings);

// Enables txtWidth, txtHeight and txtRate as size mode `optSize` uses them; an index outside the
// group changes nothing.
void ApplySizeModeRule(HWND form, int optSize);

// The settings source of the tick and the profile buttons: the controls of `form`, read afresh
// at every call.
class ControlSettings : public ISettingsSource {
public:
    explicit ControlSettings(HWND form) : m_form(form) {}
    CaptureSettings ReadSettings() const override { return ReadSettingsFromControls(m_form); }

private:
    HWND m_form;
};

}  // namespace orb::ui
