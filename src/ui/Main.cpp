// Orbelshutter: the program entry. One window, one message loop.
#include <windows.h>
#include <commctrl.h>

#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/WinDynCalls.h"
#include "ui/Program.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // First of all, before anything loads a library: from here on a library named without its
    // folder comes from System32 only, never from the program's folder, the working directory
    // (the players' save and library folder) or PATH. Every later step may load one: the common
    // controls, COM and the input methods bring theirs, and the clock loads winmm.dll. The program
    // imports only Windows' KnownDLLs at load time, which Windows maps from System32 whatever the
    // search; imgctl.dll is loaded by its full path (ImgctlLibrary).
    orb::win32::NarrowLibrarySearch();

    // A save folder on a drive without a disk fails the settings check or the write with their
    // own messages, rather than Windows asking for a disk at every look.
    orb::win32::FailCriticalErrorsQuietly();

    // The manifest declares per-monitor DPI awareness (v2 on Windows 10 1703 and later, v1 on
    // 8.1, system-wide on 7 and 8); this covers a start without it.
    orb::win32::EnsureProcessDpiAware();

    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES;
    ::InitCommonControlsEx(&controls);

    // The system's services, made here and handed to the program; they outlive it.
    orb::ui::Win32Services services;
    std::unique_ptr<orb::ui::Program> program;
    try {
        program = orb::ui::Program::Start(instance, showCommand, services.ForProgram());
    } catch (...) {
        program.reset();
    }
    if (!program) return 1;

    const orb::ui::FormMain& form = program->Form();
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab and arrow keys move between the controls as in a dialog.
        if (form.Hwnd() != nullptr && ::IsDialogMessageW(form.Hwnd(), &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
