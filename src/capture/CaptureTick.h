#pragma once
// The one-second capture tick and the navigator line it reports through.
#include <cstdint>
#include <optional>
#include <string>

#include "capture/IdleChatter.h"
#include "capture/NaviLineInterface.h"
#include "capture/TickOutcome.h"
#include "game/EndScreens.h"
#include "game/GameWindow.h"
#include "imaging/Compose.h"
#include "imaging/ShotPlan.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/ImageLibrary.h"
#include "platform/Surface.h"
#include "recognition/GameLook.h"
#include "settings/CaptureSettings.h"

namespace orb {

// What the shot stage gave: the trigger's end screen no longer seen in the copies of the whole
// client area, or else what composing the copy that shows it gave.
struct ShotResult {
    bool screenGone = false;   // no copy showed the end screen again: no shot is due
    ComposedFrame composed{};  // when it did (and always for the hotkey)
};

// The stages of a tick that read the keyboard and the game's pixels or write through the image
// library; everything else the tick decides with plain functions.
class ICaptureStages {
public:
    virtual ~ICaptureStages() = default;
    // The first trigger that fires, or nullopt; the end screens are read from the look's sample
    // box.
    virtual std::optional<Trigger> FindTrigger(IGameLook& look, const CaptureSettings& settings) = 0;
    // The shot of a trigger that fired: the whole client area copied, an end screen recognised
    // again in it (screenGone when no copy shows it), then the output picture composed from that
    // copy, left in picBuf and returned; no picture when the game cannot be seen (gameUnseen) or
    // no complete picture was made.
    virtual ShotResult LookAndComposeShot(IGameLook& look, Trigger trigger, const ShotPlan& plan) = 0;
    // True when the file was written.
    virtual bool WriteImageFile(ISurface* frame, const std::string& fileName, const ShotPlan& plan) = 0;
};

// What the tick looks at and reports to, besides its stages.
struct TickServices {
    WindowId mainWindow = 0;
    IDesktop& desktop;
    IClock& clock;
    INaviLine& navi;
    ISettingsSource& settings;
    IFileSystem& files;           // the settings check looks for the library and the save folder
    IImageLibrary& imageLibrary;  // the settings check loads it: a library that cannot serve fails
    std::string programFolder;    // the executable's folder: the default save folder
    GameCopyBuffers copies;       // where the tick's copies of the game go, kept between ticks
};

class CaptureTick {
public:
    CaptureTick(const TickServices& services, ICaptureStages& stages);

    TickOutcome Run();

    bool SettingsDirty() const { return m_settingsDirty; }
    bool AlreadyCaptured() const { return m_alreadyCaptured; }

    // An idle remark comes only after the line has stood unchanged this long.
    static constexpr std::uint32_t kIdleQuietMs = 10000;

private:
    TickOutcome RunWithGame(GameWindow& game);
    // The end of a tick on which no shot is due: the next appearance of an end screen is new, and
    // a line that has stood long enough gets a remark.
    TickOutcome EndWithoutTrigger(const CaptureSettings& settings);

    TickServices m_services;
    ICaptureStages& m_stages;
    IdleChatter m_chatter;

    bool m_settingsDirty = false;
    bool m_alreadyCaptured = false;
};

}  // namespace orb
