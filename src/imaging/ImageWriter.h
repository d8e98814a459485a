#pragma once
// Writing the composed picture as PNG or JPEG through the image library.
#include <string>

#include "platform/FileSystem.h"
#include "platform/ImageLibrary.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"

namespace orb {

class ImageWriter {
public:
    ImageWriter(ISurface& picBuf, IImageLibrary& library, IFileSystem& files)
        : m_picBuf(picBuf), m_library(library), m_files(files) {}

    // True when the file (fileName + ".png" or ".jpg") was written.
    bool WriteImageFile(const std::string& fileName, const CaptureSettings& settings);

private:
    ISurface& m_picBuf;
    IImageLibrary& m_library;
    IFileSystem& m_files;
};

}  // namespace orb
