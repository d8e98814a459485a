#pragma once
// The game simulator started beside a test or benchmark program (gamesim.exe from the program's
// own folder), closed or ended when this goes.
#include <windows.h>

#include <string>

#include "GameSimProtocol.h"
#include "shared/win32/Handles.h"

namespace orb::testing {

class GameSimProcess {
public:
    // `arguments` as on gamesim's command line, e.g. L"--size 640x480 --scene play --pos 420,0".
    explicit GameSimProcess(const std::wstring& arguments) {
        const std::wstring exe = Path();
        std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &info))
            return;
        m_process.Reset(info.hProcess);
        win32::UniqueHandle thread(info.hThread);
        ::WaitForInputIdle(info.hProcess, 10000);
        for (int i = 0; i < 200 && m_window == nullptr; ++i) {
            const HWND found = ::FindWindowW(gamesim::kGameSimClassName, gamesim::kGameTitleW.data());
            DWORD owner = 0;
            if (found != nullptr) ::GetWindowThreadProcessId(found, &owner);
            if (found != nullptr && owner == info.dwProcessId)
                m_window = found;
            else
                ::Sleep(50);
        }
    }
    ~GameSimProcess() {
        if (m_window != nullptr) ::PostMessageW(m_window, WM_CLOSE, 0, 0);
        if (m_process && ::WaitForSingleObject(m_process.Get(), 5000) != WAIT_OBJECT_0)
            ::TerminateProcess(m_process.Get(), 1);
    }
    GameSimProcess(const GameSimProcess&) = delete;
    GameSimProcess& operator=(const GameSimProcess&) = delete;

    // gamesim.exe beside the running program.
    static std::wstring Path() {
        wchar_t path[MAX_PATH] = {};
        const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring exe(path, length);
        exe.resize(exe.find_last_of(L"\\/") + 1);
        return exe + L"gamesim.exe";
    }

    // The simulator's window; null when it did not start.
    HWND Window() const { return m_window; }
    bool Show(gamesim::GameScene scene) const {
        return ::SendMessageW(m_window, gamesim::kGameSimSetScene, static_cast<WPARAM>(scene), 0) == 1;
    }

private:
    win32::UniqueHandle m_process;
    HWND m_window = nullptr;
};

}  // namespace orb::testing
