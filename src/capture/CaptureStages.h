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

struct StageServices {
    IKeyboard& keyboard;
    ISurface& picBuf;
    IImageLibrary& imageLibrary;
    IFileSystem& files;  // the size search measures the files written
};

class CaptureStages : public ICaptureStages {
public:
    explicit CaptureStages(const StageServices& services)
        : m_triggers(services.keyboard), m_composer(services.picBuf), m_writer(services.imageLibrary, services.files) {}

    std::optional<Trigger> FindTrigger(IGameLook& look, const CaptureSettings& settings) override {
        return m_triggers.FindTrigger(look, settings);
    }
    ComposedFrame ComposeShot(IGameLook& look, Trigger trigger, const ShotPlan& plan) override {
        const GameCopy& whole = look.Whole();
        // The game may have moved on since the sample box was read: an end screen is shot only
        // from a copy that shows it, so the picture written is always one it was recognised in.
        const EndScreen* screen = FindEndScreen(trigger);
        if (screen != nullptr && !ShowsEndScreen(whole, *screen)) return ComposedFrame{.screenGone = true};
        return m_composer.ComposeFrame(whole, plan);
    }
    bool WriteImageFile(ISurface* frame, const std::string& fileName, const ShotPlan& plan) override {
        return m_writer.WriteImageFile(frame, fileName, plan);
    }

private:
    TriggerDetector m_triggers;
    FrameComposer m_composer;
    ImageWriter m_writer;
};

}  // namespace orb
