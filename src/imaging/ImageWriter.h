#pragma once
// Writing the composed picture as PNG or JPEG through the image library.
#include <cstdint>
#include <string>

#include "imaging/ShotPlan.h"
#include "platform/FileSystem.h"
#include "platform/ImageLibrary.h"
#include "platform/Surface.h"

namespace orb {

class ImageWriter {
public:
    ImageWriter(IImageLibrary& library, IFileSystem& files) : m_library(library), m_files(files) {}

    // Writes `frame` as fileName + the format's extension; true when the file was written.
    // A null frame (no complete picture) writes nothing and fails.
    bool WriteImageFile(ISurface* frame, const std::string& fileName, const ShotPlan& plan);

private:
    // Writes JPEGs from quality 100 down until one fits the size limit (or has the library do
    // the search in memory when it can); the last library result.
    std::int32_t WriteUnderSizeLimit(const std::string& jpegName, DibHandle dib, double byteLimit);

    IImageLibrary& m_library;
    IFileSystem& m_files;
};

}  // namespace orb
