#pragma once
// The program: the main window and what its timer and buttons run, wired together. wWinMain
// starts one with the Win32 services; tests start theirs with services of their own.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "capture/CaptureStages.h"
#include "capture/CaptureTick.h"
#include "game/ReferenceFrame.h"
#include "platform/TextEncoding.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/ImgctlLibrary.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/WinDynCalls.h"
#include "shared/win32/Handles.h"
#include "ui/FormMain.h"
#include "ui/ProfileCommands.h"
#include "ui/SettingsControls.h"

namespace orb::ui {

// The system as the program works with it; they must outlive the program.
struct ProgramServices {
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

// The real services, owned together.
struct Win32Services {
    win32::Win32Desktop desktop;
    win32::Win32Keyboard keyboard;
    win32::Win32Clock clock;
    win32::Win32FileSystem files;
    win32::ImgctlLibrary imageLibrary;

    ProgramServices ForProgram() {
        return ProgramServices{desktop, keyboard, clock, files, imageLibrary, win32::ProgramFolder()};
    }
};

class Program {
public:
    // picBuf's size until the first shot gives it the output size: the game's own frame.
    static constexpr int kPicBufWidth = ReferenceFrame::kWidth, kPicBufHeight = ReferenceFrame::kHeight;

    // Makes the window and everything it runs, fills the profile list, and shows the window
    // with `showCommand`. Null when the window cannot be created.
    static std::unique_ptr<Program> Start(HINSTANCE instance, int showCommand, ProgramServices services);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    FormMain& Form() { return *m_form; }
    // The profile commands, for tests that run one without its button (a whole record applied as
    // a load applies it, the list refreshed after files were placed).
    ProfileCommands& Profiles() { return *m_profiles; }
    // The tick itself, for the tests of the settings' state between ticks.
    CaptureTick& Tick() { return *m_tick; }

    // One capture tick, as Timer1 runs it.
    TickOutcome RunTick() { return m_tick->Run(); }

private:
    explicit Program(ProgramServices services);

    // OLE on the window's thread for the program's life, first and so given back last: the folder
    // dialog needs it, and the shell functions behind 表示 ask for COM to be initialised before
    // ShellExecuteEx is called.
    win32::OleScope m_ole;
    ProgramServices m_services;
    // The drawing surface a shot is composed in; never shown.
    win32::DibSurface picBuf{kPicBufWidth, kPicBufHeight};
    // Where the tick copies the game: the sample box each tick, the whole client area for a shot.
    // Sized by their first copies.
    win32::DibSurface m_boxCopy;
    win32::DibSurface m_wholeCopy;
    CaptureStages m_stages;
    std::unique_ptr<ControlSettings> m_settings;
    std::unique_ptr<CaptureTick> m_tick;
    std::unique_ptr<ProfileCommands> m_profiles;
    std::unique_ptr<FormMain> m_form;  // declared last: the window goes first
};

}  // namespace orb::ui
