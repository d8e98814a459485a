#include "capture/CaptureParameters.h"

#include <limits>

#include "capture/CheckMessages.h"
#include "settings/TextValue.h"

namespace orb {
namespace {

constexpr char kImageLibraryFile[] = "imgctl.dll";

// Stores a double as the 32-bit size value. Beyond the float range the value becomes infinity of
// its sign (the conversion itself is only defined inside the range); NaN stays NaN.
float ToStoredSize(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax) return std::numeric_limits<float>::infinity();
    if (value < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Replaces every "\\" by "\", scanning left to right; a replaced pair is not looked at again.
std::string CollapseSeparatorPairs(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
    }
    return out;
}

}  // namespace

OutputSize ComputeOutputSize(const CaptureSettings& settings, int clientWidth, int clientHeight) {
    double w = 0;
    double h = 0;
    switch (settings.optSize) {
        case 0:  // width given, 4:3
            w = TextValue(settings.txtWidth);
            h = w * 3 / 4;
            break;
        case 1:  // height given, 4:3
            h = TextValue(settings.txtHeight);
            w = h * 4 / 3;
            break;
        case 2:  // both given
            w = TextValue(settings.txtWidth);
            h = TextValue(settings.txtHeight);
            break;
        case 3:  // percentage of the game window
            w = static_cast<double>(clientWidth) * TextValue(settings.txtRate) / 100;
            h = static_cast<double>(clientHeight) * TextValue(settings.txtRate) / 100;
            break;
        default:  // no button selected: the size stays 0 x 0
            break;
    }
    return OutputSize{ToStoredSize(w), ToStoredSize(h)};
}

std::string GetSavePath(std::string_view dirText, std::string_view programFolder) {
    std::string path;
    if (dirText.find(':') == std::string_view::npos) {
        path.append(programFolder);
        path.push_back('\\');
    }
    path.append(dirText);
    path.push_back('\\');
    // Two passes: runs of up to four separators become one.
    return CollapseSeparatorPairs(CollapseSeparatorPairs(path));
}

std::optional<std::string> CheckSettings(const CaptureSettings& settings, OutputSize size, int clientWidth,
                                         int clientHeight, const std::string& savePath, IFileSystem& files) {
    // 1: the image library must lie in the working directory as an ordinary file.
    if (!IsOrdinaryFile(files.GetAttributes(kImageLibraryFile))) return msg::kNoImageLibrary;

    // 2: at least one end screen to capture; the hotkey alone does not count.
    if (!IsChecked(settings.chkTimeUp) && !IsChecked(settings.chkGameSet) && !IsChecked(settings.chkSurvival))
        return msg::kNoCaptureCondition;

    // 3 to 10, compared in double precision. Each check is written as the condition under which it
    // passes, so a value that is not a number (a size of infinity x 0 from a huge rate on an empty
    // client area) fails the first check that looks at it instead of slipping through every
    // comparison: a NaN width reports "too large" (check 3), a NaN height check 4.
    const double w = size.W;
    const double h = size.H;
    if (!(w <= clientWidth)) return msg::kWidthTooLarge;
    if (!(h <= clientHeight)) return msg::kHeightTooLarge;
    if (!(w >= 4)) return msg::kWidthTooSmall;
    if (!(h >= 3)) return msg::kHeightTooSmall;

    // The rate and the quality are checked whatever size mode and file format are selected.
    const double rate = TextValue(settings.txtRate);
    if (!(rate >= 1)) return msg::kRateTooSmall;
    if (!(rate <= 100)) return msg::kRateTooLarge;
    const double quality = TextValue(settings.txtQuality);
    if (!(quality >= 1)) return msg::kQualityTooLow;
    if (!(quality <= 100)) return msg::kQualityTooHigh;

    // 11 to 13: the save folder.
    if (savePath.find_first_of("*?") != std::string::npos) return msg::kWildcardInPath;
    const std::optional<FileAttributes> folder = files.GetAttributes(savePath);
    if (!folder) return msg::kSaveFolderMissing;
    if (!folder->directory) return msg::kSaveFolderNotFolder;
    return std::nullopt;
}

}  // namespace orb
