#pragma once
// One run of the real tool beside the game simulator, in a scratch folder of its own: the folder
// holds Orbelshutter.exe and imgctl.dll, is the tool's working directory and its default save
// folder. Or a run of the tool as a player has unpacked it, started from its own folder.
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include "E2eSupport.h"
#include "GameSimProtocol.h"

namespace orb::e2e {

using namespace std::chrono_literals;

class ToolSession {
public:
    explicit ToolSession(const std::string& name, bool withImageLibrary = true);
    // The tool already in `folder` (an unpacked release), started from there; the folder and
    // what the tool writes into it are left in place.
    struct Installed {
        fs::path folder;
    };
    explicit ToolSession(const Installed& installed);
    // Ends the simulator at once, then the tool.
    ~ToolSession() { StopGame(); }
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    // Starts the simulator with a client of width x height showing `scene`; `moreArguments` go
    // on its command line after those (e.g. L"--dpi unaware").
    bool StartGame(int width = 640, int height = 480, gamesim::GameScene scene = gamesim::GameScene::Play,
                   const std::wstring& moreArguments = {});
    void StopGame();
    bool ShowScene(gamesim::GameScene scene);
    // Shows the end scene with one channel of its last sample point just past the tolerance.
    bool ShowNearMiss(gamesim::GameScene scene, gamesim::ColorChannel channel);
    // Closes the simulator's window as a player would (WM_CLOSE) and waits for the program to end.
    bool CloseGame();
    // Makes the simulator's client area width x height; true once it has that size.
    bool ResizeGame(int width, int height);

    HWND Tool() const { return m_tool; }
    HWND Game() const { return m_game ? m_game->Window() : nullptr; }
    HWND Control(int id) const { return GetDlgItem(m_tool, id); }
    const fs::path& Folder() const { return m_folderPath; }

    std::string Navi() const;
    // Waits until the navigator line shows exactly `text`.
    bool WaitForNavi(const std::string& text, std::chrono::milliseconds timeout = 6s) const;
    // True when the navigator line is drawn in red (waiting briefly for it to be painted).
    bool NaviIsRed() const;

    // Brings the tool to the front and waits for a tick to see it there: the settings are then
    // checked before the next shot. `edit` runs while the tool is in front.
    template <typename Edit>
    void EditSettings(Edit edit) {
        BringToFront(m_tool);
        edit();
        WaitForTicks(2);
    }
    void EditSettings() {
        EditSettings([] {});
    }

    bool BringGameToFront() { return BringToFront(Game()); }
    static void WaitForTicks(int ticks) { Sleep(static_cast<DWORD>(ticks * 1000 + 300)); }

    // The files of the save folder with this extension, waiting up to `timeout` for `count` of them.
    std::vector<fs::path> WaitForFiles(const std::wstring& extension, size_t count,
                                       std::chrono::milliseconds timeout = 6s) const;

    bool ToolRunning() const { return m_toolProcess.Running(); }

private:
    void StartTool();

    std::optional<ScratchFolder> m_scratch;
    fs::path m_folderPath;
    ChildProcess m_toolProcess;
    std::optional<GameSimProcess> m_game;
    HWND m_tool = nullptr;
};

}  // namespace orb::e2e
