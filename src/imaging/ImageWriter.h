#pragma once
// Writing the composed picture as PNG or JPEG through the image library.
#include <string>

#include "platform/FileSystem.h"
#include "platform/ImageLibrary.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"

namespace orb {

class FrameComposer;

class ImageWriter {
public:
    // With a `composer`, a write fails without touching the library when the last composition
    // could not fill picBuf (see FrameComposer::FrameReady).
    ImageWriter(ISurface& picBuf, IImageLibrary& library, IFileSystem& files, const FrameComposer* composer = nullptr)
        : m_picBuf(picBuf), m_library(library), m_files(files), m_composer(composer) {}

    // True when the file (fileName + ".png" or ".jpg") was written.
    bool WriteImageFile(const std::string& fileName, const CaptureSettings& settings);

    // The JPEG qualities the size-limited format tries, best first.
    static constexpr int kFirstQuality = 100;
    static constexpr int kQualityStep = 10;
    static constexpr int kLastQuality = 10;

private:
    // Writes JPEGs from quality 100 down until one fits the size limit (or has the library do
    // the search in memory when it can); the last library result.
    std::int32_t WriteUnderSizeLimit(const std::string& jpegName, DibHandle dib, const CaptureSettings& settings);

    ISurface& m_picBuf;
    IImageLibrary& m_library;
    IFileSystem& m_files;
    const FrameComposer* m_composer;
};

}  // namespace orb
