#pragma once
// The real stages of the capture tick: the trigger search, the composition and the writer,
// wired to the keyboard, the drawing surface picBuf and the image library.
#include "capture/CaptureTick.h"
#include "imaging/Compose.h"
#include "imaging/ImageWriter.h"
#include "platform/FileSystem.h"
#include "platform/ImageLibrary.h"
#include "platform/Keyboard.h"
#include "platform/Surface.h"
#include "recognition/Triggers.h"

namespace orb {

// How many copies of the whole client area a shot of an end screen may take to see the screen
// again. The sample box and the whole copy are two looks at a game that goes on: where the
// picture under the sample points changes from frame to frame (an animation), a copy can fall on
// a frame without the screen, and the next on one with it. Each copy costs what it copies, and a
// screen that is really gone ends the tick after this many.
inline constexpr int kWholeLooksForAShot = 3;

struct StageServices {
    IKeyboard& keyboard;
    ISurface& picBuf;
    IImageLibrary& imageLibrary;
    IFileSystem& files;  // the size search measures the files written
    // The whole copies a shot of an end screen may take (1: the first copy only, as benchmarks
    // compare).
    int wholeLooksForAShot = kWholeLooksForAShot;
};

class CaptureStages : public ICaptureStages {
public:
    explicit CaptureStages(const StageServices& services)
        : m_triggers(services.keyboard),
          m_composer(services.picBuf),
          m_writer(services.imageLibrary, services.files),
          m_wholeLooks(services.wholeLooksForAShot) {}

    std::optional<Trigger> FindTrigger(IGameLook& look, const CaptureSettings& settings) override {
        return m_triggers.FindTrigger(look, settings);
    }
    ShotResult LookAndComposeShot(IGameLook& look, Trigger trigger, const ShotPlan& plan) override {
        // The game may have moved on since the sample box was read: an end screen is shot only
        // from a copy that shows it, so the picture written is always one it was recognised in.
        // A copy without it is followed by another, up to m_wholeLooks; a copy that failed
        // (nothing in it) would fail again.
        const EndScreen* screen = FindEndScreen(trigger);
        const GameCopy* whole = &look.Whole();
        for (int looks = 1; screen != nullptr && !ShowsEndScreen(*whole, *screen); ++looks) {
            if (looks >= m_wholeLooks || whole->pixels.Empty()) return ShotResult{.screenGone = true};
            whole = &look.WholeAnew();
        }
        return ShotResult{.composed = m_composer.ComposeFrame(*whole, plan)};
    }
    bool WriteImageFile(ISurface* frame, const std::string& fileName, const ShotPlan& plan) override {
        return m_writer.WriteImageFile(frame, fileName, plan);
    }

private:
    TriggerDetector m_triggers;
    FrameComposer m_composer;
    ImageWriter m_writer;
    int m_wholeLooks;
};

}  // namespace orb
