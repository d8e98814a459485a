#pragma once
// The real stages of the capture tick, wired to the platform services.
#include <string>

#include "capture/CaptureTick.h"
#include "capture/IdleChatter.h"
#include "imaging/Compose.h"
#include "imaging/ImageWriter.h"
#include "platform/FileSystem.h"
#include "platform/ImageLibrary.h"
#include "platform/Platform.h"
#include "recognition/Triggers.h"

namespace orb {

struct StageServices {
    std::string programFolder;  // the executable's folder
    IFileSystem& files;
    IKeyboard& keyboard;
    ISurface& picBuf;
    ISurface& picMosaic;
    IImageLibrary& imageLibrary;
};

class CaptureStages : public ICaptureStages {
public:
    explicit CaptureStages(const StageServices& services);

    OutputSize ComputeOutputSize(const CaptureSettings& settings, int clientWidth, int clientHeight) override;
    std::string GetSavePath(const std::string& dirText) override;
    std::optional<std::string> CheckSettings(const CaptureSettings& settings, OutputSize size, int clientWidth,
                                             int clientHeight, const std::string& savePath) override;
    std::optional<std::string> FindTrigger(GameWindow& game, const CaptureSettings& settings) override;
    std::optional<std::string> PickIdleMessage(const CaptureSettings& settings) override;
    std::string MakeFileName(const std::string& savePath, const std::string& reason, const LocalTime& now) override;
    void ComposeFrame(GameWindow& game, OutputSize size, const CaptureSettings& settings) override;
    bool WriteImageFile(const std::string& fileName, const CaptureSettings& settings) override;

private:
    std::string m_programFolder;
    IFileSystem& m_files;
    TriggerDetector m_triggers;
    IdleChatter m_chatter;
    FrameComposer m_composer;
    ImageWriter m_writer;
};

}  // namespace orb
