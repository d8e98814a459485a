#pragma once
// The game simulator started beside a test or benchmark program (gamesim.exe from the program's
// own folder), its window found; closed, or ended, when this goes.
#include <windows.h>

#include <chrono>
#include <string>

#include "BinFolder.h"
#include "ChildProcess.h"
#include "GameSimProtocol.h"

namespace orb::testing {

class GameSimProcess {
public:
    // `arguments` as on gamesim's command line, e.g. L"--size 640x480 --scene play --pos 420,0".
    // Returns once the simulator's window is there (Window() is null when it did not come).
    explicit GameSimProcess(const std::wstring& arguments) : m_process(Path(), arguments, BinFolder()) {
        if (!m_process.Running()) return;
        ::WaitForInputIdle(m_process.Handle(), 10000);
        m_window = FindProcessWindow(m_process.Id(), gamesim::kGameTitle, std::chrono::seconds(15));
    }
    ~GameSimProcess() { Close(std::chrono::seconds(5)); }
    GameSimProcess(const GameSimProcess&) = delete;
    GameSimProcess& operator=(const GameSimProcess&) = delete;

    // gamesim.exe beside the running program.
    static std::wstring Path() { return (BinFolder() / L"gamesim.exe").wstring(); }

    // The simulator's window; null when it did not start, or once it was closed or ended.
    HWND Window() const { return m_window; }
    bool Show(gamesim::GameScene scene) const {
        return ::SendMessageW(m_window, gamesim::kGameSimSetScene, static_cast<WPARAM>(scene), 0) == 1;
    }
    // Closes the window as a player would (WM_CLOSE) and waits up to `timeout` for the simulator to
    // end; true when it has ended. One that has not is ended when this goes.
    bool Close(std::chrono::milliseconds timeout) {
        if (m_window != nullptr) ::PostMessageW(m_window, WM_CLOSE, 0, 0);
        m_window = nullptr;
        return m_process.WaitForExit(timeout);
    }
    // Ends the simulator at once, as a crash would.
    void Kill() {
        m_process.Kill();
        m_window = nullptr;
    }

private:
    ChildProcess m_process;
    HWND m_window = nullptr;
};

}  // namespace orb::testing
