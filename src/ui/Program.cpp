/*
 * Builds the program so that each part exists before anything that refers to it. The window comes
 * first, then the settings read from its controls, then the capture tick and the profile commands,
 * which both report on the window's navigator line. Last come the actions that connect Timer1 and
 * the buttons to those parts.
 */
#include "ui/Program.h"

#include "ui/BrowseForFolders.h"

namespace orb::ui {

Program::Program(ProgramServices services)
    : m_services(std::move(services)),
      m_stages(StageServices{m_services.keyboard, picBuf, m_services.imageLibrary, m_services.files}) {}

Program::~Program() = default;

std::unique_ptr<Program> Program::Start(HINSTANCE instance, int showCommand, ProgramServices services) {
    // The constructor is private, so the object is made with new rather than make_unique.
    std::unique_ptr<Program> program(new Program(std::move(services)));
    const ProgramServices& s = program->m_services;
    program->m_form = FormMain::Create(instance, FormMain::Services{s.clock, s.dynCalls});
    // Returning null destroys the half-built program along with the unique_ptr.
    if (!program->m_form) return nullptr;
    FormMain& form = *program->m_form;
    const HWND hwnd = form.Hwnd();

    program->m_settings = std::make_unique<ControlSettings>(hwnd);
    program->m_tick = std::make_unique<CaptureTick>(
        TickServices{win32::ToWindowId(hwnd), s.desktop, s.clock, form.Navi(), *program->m_settings, s.files,
                     s.imageLibrary, s.programFolder, GameCopyBuffers{program->m_boxCopy, program->m_wholeCopy}},
        program->m_stages);
    program->m_profiles = std::make_unique<ProfileCommands>(ProfileCommands::Services{
        hwnd, *program->m_settings, s.files, s.programFolder, form.Navi(), s.confirmOverwrite, s.codePage});
    // The profile list of the program folder.
    program->m_profiles->RefreshProfileList();

    CaptureTick& tick = *program->m_tick;
    ProfileCommands& profiles = *program->m_profiles;
    const std::string& folder = s.programFolder;
    // The actions capture references to the tick, the profile commands, the window and the folder
    // string. All of these are owned by this Program, so they stay valid for as long as it exists.
    form.SetActions(FormMain::Actions{
        .timer1 = [&tick] { tick.Run(); },
        .saveProfile = [&profiles] { profiles.SaveProfile(); },
        .loadProfile = [&profiles] { profiles.LoadProfile(); },
        .settingNameEdited = [&profiles] { profiles.WidenProfileName(); },
        .browseSaveFolder =
            [&form, &folder] { BrowseForFolders::BrowseSaveFolder(form.Hwnd(), form.Control(kIdTxtDir), folder); },
        .showSaveFolder = [&form, &folder] { BrowseForFolders::ShowSaveFolder(form.Control(kIdTxtDir), folder); },
        .sizeModeChosen = [&form](int index) { form.ApplySizeMode(index); },
    });
    // The window is shown only after its profile list is filled and its actions are set.
    form.Show(showCommand);
    return program;
}

}  // namespace orb::ui
