#include "imaging/ImageWriter.h"

#include "imaging/Compose.h"
#include "settings/TextValue.h"

namespace orb {

bool ImageWriter::WriteImageFile(const std::string& fileName, const CaptureSettings& settings) {
    if (m_composer != nullptr && !m_composer->FrameReady()) return false;

    const ImageView buffer = m_picBuf.Pixels();
    const int bufW = buffer.Empty() ? 0 : buffer.width;
    const int bufH = buffer.Empty() ? 0 : buffer.height;
    // The handle is not tested here: with a 0 handle the library's writes fail and give false.
    const DibHandle dib = m_library.DCtoDIB(m_picBuf, 0, 0, WholeNumber(bufW), WholeNumber(bufH));

    std::int32_t written = 0;
    switch (settings.optFile) {
        case 0:
            written = m_library.DIBtoPNG(fileName + ".png", dib, 0);
            break;
        case 1:
            // Out-of-range qualities are the library's to refuse or clamp.
            written = m_library.DIBtoJPG(fileName + ".jpg", dib, WholeNumber(TextValue(settings.txtQuality)), 0);
            break;
        case 2:
            written = WriteUnderSizeLimit(fileName + ".jpg", dib, settings);
            break;
        default:
            break;  // no format selected: nothing is written
    }
    // The bitmap is freed whatever happened; the library takes 0 as "no bitmap" and ignores it.
    m_library.DeleteDIB(dib);
    return written != 0;
}

std::int32_t ImageWriter::WriteUnderSizeLimit(const std::string& jpegName, DibHandle dib,
                                              const CaptureSettings& settings) {
    const double limit = TextValue(settings.txtFileSize) * 1000.0;  // a kilobyte is 1000 bytes
    // A library that searches in memory writes only the chosen attempt: the same file, and an
    // earlier one is never replaced by an attempt that does not fit.
    if (m_library.CanSearchSize()) return m_library.DIBtoJPGUnderSize(jpegName, dib, limit);
    std::int32_t written = 0;
    for (int quality = kFirstQuality; quality >= kLastQuality; quality -= kQualityStep) {
        written = m_library.DIBtoJPG(jpegName, dib, quality, 0);
        if (written == 0) break;
        // A file that was written but cannot be measured is not known to fit: go on with a lower
        // quality, which can only make it smaller. At quality 10 the file stays and counts.
        const std::optional<std::uint64_t> length = m_files.FileLength(jpegName);
        if (length && static_cast<double>(*length) <= limit) break;
    }
    return written;
}

}  // namespace orb
