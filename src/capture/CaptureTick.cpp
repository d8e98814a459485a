#include "capture/CaptureTick.h"

#include "capture/CaptureParameters.h"
#include "capture/SettingsCheck.h"
#include "imaging/FileNaming.h"
#include "texts/Messages.h"

namespace orb {

CaptureTick::CaptureTick(const TickServices& services, ICaptureStages& stages)
    : m_services(services), m_stages(stages) {}

TickOutcome CaptureTick::Run() {
    // The user is working on the settings: no shots while they are being edited.
    if (m_services.desktop.IsInFront(m_services.mainWindow)) {
        if (!m_settingsDirty) {
            m_services.navi.Show(msg::kEditingSettings);
            m_settingsDirty = true;
        }
        return TickOutcome::SettingsEditing;
    }

    GameWindow game;
    game.hWnd = m_services.desktop.FindWindowByTitle(kGameTitle);
    if (game.hWnd == 0) {
        m_services.navi.Show(msg::kNoGame);
        return TickOutcome::NoGame;
    }
    // The device context taken below is released when `game` goes out of scope, on every path.
    return RunWithGame(game);
}

TickOutcome CaptureTick::RunWithGame(GameWindow& game) {
    game.clientRect = m_services.desktop.GetClientRect(game.hWnd);
    const int clientWidth = game.clientRect.Width();
    const int clientHeight = game.clientRect.Height();

    // The settings, read once: each number text once, the size and the folder they give. The
    // check and the shot take them from here.
    const CaptureSettings settings = m_services.settings.ReadSettings();
    const SettingNumbers numbers = ReadSettingNumbers(settings);
    const OutputSize size = ComputeOutputSize(settings, numbers, clientWidth, clientHeight);
    const std::string savePath = GetSavePath(settings.txtDir, m_services.programFolder);

    if (m_settingsDirty) {
        if (const auto problem = CheckSettingsAndLoadLibrary(settings, numbers, size, clientWidth, clientHeight,
                                                             savePath, m_services.files, m_services.imageLibrary)) {
            m_services.navi.Show(ProblemMessage(*problem));
            return TickOutcome::CheckFailed;
        }
        m_settingsDirty = false;
    }

    game.hDC = m_services.desktop.GetDC(game.hWnd);
    if (!game.hDC) {
        m_services.navi.Show(msg::kNoScreen);
        return TickOutcome::NoScreen;
    }

    // Nothing of the game is copied until a stage asks: the sample box to recognise, the whole
    // client area for a shot.
    GameLook look(game, settings, m_services.copies);
    const std::optional<Trigger> trigger = m_stages.FindTrigger(look, settings);
    if (!trigger) return EndWithoutTrigger(settings);

    // One appearance of an end screen gives one file. A key press is the player asking for a
    // shot, so it is taken even while an end screen already saved is still showing.
    const bool manual = *trigger == Trigger::HotKey;
    if (m_alreadyCaptured && !manual) return TickOutcome::AlreadyCaptured;

    // The name takes the minute of the trigger, before the picture is made.
    const std::string fileName = MakeFileName(savePath, ReasonText(*trigger), m_services.clock.Now());
    const ShotPlan plan = MakeShotPlan(settings, numbers, size);
    const ShotResult shot = m_stages.LookAndComposeShot(look, *trigger, plan);
    if (shot.screenGone) return EndWithoutTrigger(settings);
    const ComposedFrame& frame = shot.composed;
    // A game that cannot be seen is said so, and nothing is written: a black file would be a
    // failure reported as success.
    if (frame.gameUnseen) {
        m_services.navi.Show(msg::kNoScreen);
        return TickOutcome::NoScreen;
    }
    if (m_stages.WriteImageFile(frame.picture, fileName, plan)) {
        if (!manual) m_alreadyCaptured = true;
        m_services.navi.Show(msg::kShotOk);
        return TickOutcome::Captured;
    }
    m_services.navi.Show(msg::kShotFailed);
    return TickOutcome::WriteFailed;
}

TickOutcome CaptureTick::EndWithoutTrigger(const CaptureSettings& settings) {
    m_alreadyCaptured = false;
    // Unsigned subtraction: correct across the wrap of the 32-bit millisecond counter.
    const std::uint32_t quiet = m_services.clock.TimeGetTime() - m_services.navi.LastChange();
    if (quiet >= kIdleQuietMs) {
        if (auto remark = m_chatter.Pick(settings)) m_services.navi.Show(*remark);
    }
    return TickOutcome::Idle;
}

}  // namespace orb
