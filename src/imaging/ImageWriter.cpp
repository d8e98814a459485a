#include "imaging/ImageWriter.h"

#include "shared/SizeSearch.h"

namespace orb {

bool ImageWriter::WriteImageFile(ISurface* frame, const std::string& fileName, const ShotPlan& plan) {
    if (frame == nullptr) return false;

    const ImageView buffer = frame->Pixels();
    const int bufW = buffer.Empty() ? 0 : buffer.width;
    const int bufH = buffer.Empty() ? 0 : buffer.height;
    // The handle is not tested here: with a 0 handle the library's writes fail and give false.
    const DibHandle dib = m_library.SurfaceToDib(*frame, 0, 0, bufW, bufH);

    std::int32_t written = 0;
    if (plan.format) {
        const std::string name = fileName + FormatDef(*plan.format).extension;
        switch (*plan.format) {
            case FileFormat::Png: written = m_library.DIBtoPNG(name, dib); break;
            case FileFormat::JpegQuality:
                // Out-of-range qualities are the library's to refuse or clamp.
                written = m_library.DIBtoJPG(name, dib, plan.quality);
                break;
            case FileFormat::JpegSizeLimit: written = WriteUnderSizeLimit(name, dib, plan.byteLimit); break;
        }
    }
    // The bitmap is freed whatever happened; the library takes 0 as "no bitmap" and ignores it.
    m_library.DeleteDIB(dib);
    return written != 0;
}

std::int32_t ImageWriter::WriteUnderSizeLimit(const std::string& jpegName, DibHandle dib, double byteLimit) {
    // A library that searches in memory writes only the chosen attempt: the same file, and an
    // earlier one is never replaced by an attempt that does not fit.
    if (m_library.CanSearchSize()) return m_library.DIBtoJPGUnderSize(jpegName, dib, byteLimit);
    std::int32_t written = 0;
    for (const int quality : kSizeSearchQualities) {
        written = m_library.DIBtoJPG(jpegName, dib, quality);
        if (written == 0) break;
        // A file that was written but cannot be measured is not known to fit: go on with a lower
        // quality, which can only make it smaller. The last quality's file stays and counts.
        const std::optional<std::uint64_t> length = m_files.FileLength(jpegName);
        if (length && static_cast<double>(*length) <= byteLimit) break;
    }
    return written;
}

}  // namespace orb
