#pragma once
// The one-second capture tick and the navigator line it reports through.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "settings/CaptureSettings.h"

namespace orb {

// The watched game window, filled afresh by each tick.
struct GameWindow {
    WindowId hWnd = 0;
    std::unique_ptr<IWindowDc> hDC;  // released when the tick ends
    ClientRect clientRect;
    std::string fileName;            // first the reason, then the output name without extension
};

// The output size in pixels, as 32-bit floats (computed in double precision, then stored).
struct OutputSize {
    float W = 0;
    float H = 0;
    bool operator==(const OutputSize&) const = default;
};

// The navigator line: one line of text, red and bold for errors, black and regular otherwise.
class INaviLine {
public:
    virtual ~INaviLine() = default;
    virtual std::string Text() const = 0;
    virtual void Set(const std::string& text, bool isError) = 0;
};

// The stages the tick calls, each with the contract the tick relies on.
class ICaptureStages {
public:
    virtual ~ICaptureStages() = default;
    virtual OutputSize ComputeOutputSize(const CaptureSettings& settings, int clientWidth, int clientHeight) = 0;
    // The save path built from the save-folder text; always ends in "\".
    virtual std::string GetSavePath(const std::string& dirText) = 0;
    // nullopt when the settings pass, else the message to show.
    virtual std::optional<std::string> CheckSettings(const CaptureSettings& settings, OutputSize size,
                                                     int clientWidth, int clientHeight,
                                                     const std::string& savePath) = 0;
    // The reason text of the first trigger that fires, or nullopt.
    virtual std::optional<std::string> FindTrigger(GameWindow& game, const CaptureSettings& settings) = 0;
    virtual std::optional<std::string> PickIdleMessage(const CaptureSettings& settings) = 0;
    virtual std::string MakeFileName(const std::string& savePath, const std::string& reason, const LocalTime& now) = 0;
    // Leaves the output picture in picBuf.
    virtual void ComposeFrame(GameWindow& game, OutputSize size, const CaptureSettings& settings) = 0;
    // True when the file was written.
    virtual bool WriteImageFile(const std::string& fileName, const CaptureSettings& settings) = 0;
};

// The reason text of a hotkey shot.
inline constexpr const char kManualReason[] = "手動保存";

// How a tick ended; for tests and the soak run, the navigator line says the same to the player.
enum class TickOutcome {
    SettingsEditing,   // the main window was in front
    NoGame,
    CheckFailed,
    NoScreen,
    Idle,              // no trigger
    AlreadyCaptured,   // a trigger, but this appearance was already saved
    Captured,
    WriteFailed,
};

class CaptureTick {
public:
    CaptureTick(WindowId mainWindow, IDesktop& desktop, IClock& clock, INaviLine& navi,
                ISettingsSource& settings, ICaptureStages& stages);

    TickOutcome Run();

    // Puts a message on the navigator line; an equal text changes nothing.
    void ShowNavi(const std::string& text, bool isError);

    bool SettingsDirty() const { return m_settingsDirty; }
    bool AlreadyCaptured() const { return m_alreadyCaptured; }
    std::uint32_t LastNaviTime() const { return m_lastNaviTime; }
    // The output size and save path of the last tick that computed them.
    OutputSize LastOutputSize() const { return m_size; }
    const std::string& LastSavePath() const { return m_savePath; }

    static constexpr std::uint32_t kIdleQuietMs = 10000;

private:
    TickOutcome RunWithGame(GameWindow& game);

    WindowId m_mainWindow;
    IDesktop& m_desktop;
    IClock& m_clock;
    INaviLine& m_navi;
    ISettingsSource& m_settings;
    ICaptureStages& m_stages;

    bool m_settingsDirty = false;
    bool m_alreadyCaptured = false;
    std::uint32_t m_lastNaviTime = 0;
    OutputSize m_size;
    std::string m_savePath;
};

}  // namespace orb
