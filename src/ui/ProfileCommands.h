#pragma once
// The profile controls of the main window: the name box cmbSetting with its list of profiles,
// the save and load buttons, and the widening of typed names. The main window forwards its
// events here; the controls are found in it by their ids (ui/FormLayout.h).
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "capture/NaviLineInterface.h"
#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"
#include "settings/CaptureSettings.h"

namespace orb::ui {

class ProfileCommands {
public:
    struct Services {
        HWND mainWindow;                  // holds the controls; owns the overwrite question
        const ISettingsSource& settings;  // the controls' current values
        IFileSystem& files;
        std::string programFolder;  // where the listed profiles are
        INaviLine& navi;            // where the messages of saving and loading go
        // The overwrite question; empty for the message box of msg::kOverwriteQuestion (OK / Cancel).
        std::function<bool()> confirmOverwrite = {};
        // The code page of profile files; null for the system's ANSI code page.
        ICodePage* codePage = nullptr;
    };

    explicit ProfileCommands(Services services);
    ~ProfileCommands();
    ProfileCommands(const ProfileCommands&) = delete;
    ProfileCommands& operator=(const ProfileCommands&) = delete;

    // Refills cmbSetting's list with the profiles of the program folder; the name box keeps its text.
    void RefreshProfileList();
    // cmdSave clicked: saves the settings under the name in cmbSetting, then refreshes the list.
    void SaveProfile();
    // cmdLoad clicked: loads the profile named in cmbSetting; a broken file applies nothing.
    void LoadProfile();
    // cmbSetting's text edited (CBN_EDITCHANGE): widens the name, keeping the caret in place.
    void WidenProfileName();

    // Puts every value of `settings` into its control; selecting optSize runs the size-mode rule.
    // A check state of 2 shows as greyed (the box becomes a three-state box until 0 or 1 is set).
    void ApplySettings(const CaptureSettings& settings);

    // The message box of the overwrite question: true when answered with OK.
    static bool AskOverwrite(HWND owner);

private:
    HWND Control(int id) const { return ::GetDlgItem(m_services.mainWindow, id); }
    std::string ProfileName() const;

    Services m_services;
    std::unique_ptr<ICodePage> m_ownCodePage;
    ICodePage* m_codePage;
    // Set while the name box is changed from here, so that its own change is not widened again.
    bool m_changingName = false;
};

}  // namespace orb::ui
