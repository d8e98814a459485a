#include "ToolSession.h"

#include <string>

#include "platform/win32/Text.h"
#include "ui/FormLayout.h"

namespace orb::e2e {

ToolSession::ToolSession(const std::string& name, bool withImageLibrary)
    : m_scratch(std::in_place, BinFolder() / "e2e-scratch", win32::Widen(name)), m_folderPath(m_scratch->FsPath()) {
    const fs::path bin = BinFolder();
    fs::copy_file(bin / "Orbelshutter.exe", Folder() / "Orbelshutter.exe");
    if (withImageLibrary) fs::copy_file(bin / "imgctl.dll", Folder() / "imgctl.dll");
    StartTool();
}

ToolSession::ToolSession(const Installed& installed) : m_folderPath(installed.folder) { StartTool(); }

void ToolSession::StartTool() {
    m_toolProcess = ChildProcess(Folder() / "Orbelshutter.exe", L"", Folder());
    // A first start in Wine's virtual desktop has been seen to take more than 15 s on a busy machine.
    m_tool = FindProcessWindow(m_toolProcess.Id(), "Orbelshutter", 30s);
    // The tool in the top-left corner and the game beside it: a covered part of a window reads
    // as black, and the navigator line must stay visible to be read.
    if (m_tool) SetWindowPos(m_tool, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ToolSession::StartGame(int width, int height, gamesim::GameScene scene, const std::wstring& moreArguments) {
    const std::string_view sceneName = gamesim::SceneName(scene);
    std::wstring arguments = L"--size " + std::to_wstring(width) + L"x" + std::to_wstring(height) + L" --scene " +
                             std::wstring(sceneName.begin(), sceneName.end()) + L" --pos 420,0";
    if (!moreArguments.empty()) arguments += L" " + moreArguments;
    StopGame();
    m_game.emplace(arguments);
    return Game() != nullptr;
}

void ToolSession::StopGame() {
    if (m_game) m_game->Kill();
    m_game.reset();
}

bool ToolSession::CloseGame() {
    if (Game() == nullptr) return false;
    return m_game->Close(10s);
}

bool ToolSession::ResizeGame(int width, int height) {
    return SendMessageW(Game(), gamesim::kGameSimResize, static_cast<WPARAM>(width), static_cast<LPARAM>(height)) == 1;
}

bool ToolSession::ShowScene(gamesim::GameScene scene) { return m_game && m_game->Show(scene); }

bool ToolSession::ShowNearMiss(gamesim::GameScene scene, gamesim::ColorChannel channel) {
    return SendMessageW(Game(), gamesim::kGameSimSetNearMiss, static_cast<WPARAM>(scene),
                        static_cast<LPARAM>(channel)) == 1;
}

std::string ToolSession::Navi() const { return WindowTextUtf8(Control(ui::kIdTxtNavi)); }

bool ToolSession::WaitForNavi(const std::string& text, std::chrono::milliseconds timeout) const {
    return WaitUntil([&] { return Navi() == text; }, timeout);
}

bool ToolSession::NaviIsRed() const {
    HWND navi = Control(ui::kIdTxtNavi);
    RECT area{};
    GetWindowRect(navi, &area);
    MapWindowPoints(HWND_DESKTOP, m_tool, reinterpret_cast<POINT*>(&area), 2);
    // Text drawn in RGB(255, 0, 0) leaves at least a few clearly red pixels once it is painted.
    return WaitUntil([&] { return CountRedPixels(m_tool, area) >= 10; }, 2s);
}

std::vector<fs::path> ToolSession::WaitForFiles(const std::wstring& extension, size_t count,
                                                std::chrono::milliseconds timeout) const {
    std::vector<fs::path> files;
    WaitUntil(
        [&] {
            files = FilesWithExtension(Folder(), extension);
            return files.size() >= count;
        },
        timeout);
    return files;
}

}  // namespace orb::e2e
