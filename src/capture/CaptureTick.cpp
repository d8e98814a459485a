#include "capture/CaptureTick.h"

#include "capture/Messages.h"

namespace orb {
namespace {
constexpr char kGameTitle[] = "MeteosOnline";
}

CaptureTick::CaptureTick(WindowId mainWindow, IDesktop& desktop, IClock& clock, INaviLine& navi,
                         ISettingsSource& settings, ICaptureStages& stages)
    : m_mainWindow(mainWindow), m_desktop(desktop), m_clock(clock), m_navi(navi),
      m_settings(settings), m_stages(stages) {}

void CaptureTick::ShowNavi(const std::string& text, bool isError) {
    if (text == m_navi.Text()) return;
    m_navi.Set(text, isError);
    m_lastNaviTime = m_clock.TimeGetTime();
}

TickOutcome CaptureTick::Run() {
    // The user is working on the settings: no shots while they are being edited.
    if (m_desktop.ForegroundWindow() == m_mainWindow) {
        if (!m_settingsDirty) {
            ShowNavi(msg::kEditingSettings, false);
            m_settingsDirty = true;
        }
        return TickOutcome::SettingsEditing;
    }

    GameWindow game;
    game.hWnd = m_desktop.FindWindowByTitle(kGameTitle);
    if (game.hWnd == 0) {
        ShowNavi(msg::kNoGame, true);
        return TickOutcome::NoGame;
    }
    // The device context taken below is released when `game` goes out of scope, on every path.
    return RunWithGame(game);
}

TickOutcome CaptureTick::RunWithGame(GameWindow& game) {
    game.clientRect = m_desktop.GetClientRect(game.hWnd);
    const int clientWidth = game.clientRect.Width();
    const int clientHeight = game.clientRect.Height();

    const CaptureSettings settings = m_settings.ReadSettings();
    m_size = m_stages.ComputeOutputSize(settings, clientWidth, clientHeight);
    m_savePath = m_stages.GetSavePath(settings.txtDir);

    if (m_settingsDirty) {
        if (auto problem = m_stages.CheckSettings(settings, m_size, clientWidth, clientHeight, m_savePath)) {
            ShowNavi(*problem, true);
            return TickOutcome::CheckFailed;
        }
        m_settingsDirty = false;
    }

    game.hDC = m_desktop.GetDC(game.hWnd);
    if (!game.hDC) {
        ShowNavi(msg::kNoScreen, true);
        return TickOutcome::NoScreen;
    }

    std::optional<std::string> reason = m_stages.FindTrigger(game, settings);
    if (!reason) {
        m_alreadyCaptured = false;
        // Unsigned subtraction: correct across the wrap of the 32-bit millisecond counter.
        const std::uint32_t quiet = m_clock.TimeGetTime() - m_lastNaviTime;
        if (quiet >= kIdleQuietMs) {
            if (auto remark = m_stages.PickIdleMessage(settings)) ShowNavi(*remark, false);
        }
        return TickOutcome::Idle;
    }

    // One appearance of an end screen gives one file. A key press is the player asking for a
    // shot, so it is taken even while an end screen already saved is still showing.
    const bool manual = *reason == kManualReason;
    game.fileName = *reason;
    if (m_alreadyCaptured && !manual) return TickOutcome::AlreadyCaptured;

    const LocalTime now = m_clock.Now();
    game.fileName = m_stages.MakeFileName(m_savePath, *reason, now);
    m_stages.ComposeFrame(game, m_size, settings);
    if (m_stages.WriteImageFile(game.fileName, settings)) {
        if (!manual) m_alreadyCaptured = true;
        ShowNavi(msg::kShotOk, false);
        return TickOutcome::Captured;
    }
    ShowNavi(msg::kShotFailed, true);
    return TickOutcome::WriteFailed;
}

}  // namespace orb
