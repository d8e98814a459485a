#include "capture/CaptureStages.h"

#include "capture/CaptureParameters.h"
#include "imaging/FileNaming.h"

namespace orb {

CaptureStages::CaptureStages(const StageServices& services)
    : m_programFolder(services.programFolder),
      m_files(services.files),
      m_triggers(services.keyboard),
      m_composer(services.picBuf, services.picMosaic),
      m_writer(services.picBuf, services.imageLibrary, services.files, &m_composer) {}

OutputSize CaptureStages::ComputeOutputSize(const CaptureSettings& settings, int clientWidth, int clientHeight) {
    return orb::ComputeOutputSize(settings, clientWidth, clientHeight);
}

std::string CaptureStages::GetSavePath(const std::string& dirText) {
    return orb::GetSavePath(dirText, m_programFolder);
}

std::optional<std::string> CaptureStages::CheckSettings(const CaptureSettings& settings, OutputSize size,
                                                        int clientWidth, int clientHeight,
                                                        const std::string& savePath) {
    return orb::CheckSettings(settings, size, clientWidth, clientHeight, savePath, m_files);
}

std::optional<std::string> CaptureStages::FindTrigger(GameWindow& game, const CaptureSettings& settings) {
    return m_triggers.FindTrigger(game, settings);
}

std::optional<std::string> CaptureStages::PickIdleMessage(const CaptureSettings& settings) {
    return m_chatter.Pick(settings);
}

std::string CaptureStages::MakeFileName(const std::string& savePath, const std::string& reason,
                                        const LocalTime& now) {
    return orb::MakeFileName(savePath, reason, now);
}

void CaptureStages::ComposeFrame(GameWindow& game, OutputSize size, const CaptureSettings& settings) {
    m_composer.ComposeFrame(game, size, settings);
}

bool CaptureStages::WriteImageFile(const std::string& fileName, const CaptureSettings& settings) {
    return m_writer.WriteImageFile(fileName, settings);
}

}  // namespace orb
