#include "capture/CaptureParameters.h"

#include <limits>

#include "game/WholeNumber.h"
#include "settings/TextValue.h"

namespace orb {
namespace {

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

SettingNumbers ReadSettingNumbers(const CaptureSettings& settings) {
    return SettingNumbers{TextValue(settings.txtWidth), TextValue(settings.txtHeight), TextValue(settings.txtRate),
                          TextValue(settings.txtQuality), TextValue(settings.txtFileSize)};
}

OutputSize ComputeOutputSize(const CaptureSettings& settings, const SettingNumbers& numbers, int clientWidth,
                             int clientHeight) {
    double w = 0;
    double h = 0;
    if (const std::optional<SizeMode> mode = SelectedSizeMode(settings)) {
        switch (*mode) {
            case SizeMode::Width:  // the 4:3 ratio is fixed
                w = numbers.width;
                h = w * 3 / 4;
                break;
            case SizeMode::Height:
                h = numbers.height;
                w = h * 4 / 3;
                break;
            case SizeMode::Both:
                w = numbers.width;
                h = numbers.height;
                break;
            case SizeMode::Percentage:  // of the game window
                w = static_cast<double>(clientWidth) * numbers.rate / 100;
                h = static_cast<double>(clientHeight) * numbers.rate / 100;
                break;
        }
    }  // no button selected: the size stays 0 x 0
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

ShotPlan MakeShotPlan(const CaptureSettings& settings, const SettingNumbers& numbers, OutputSize size) {
    ShotPlan plan;
    plan.size = size;
    plan.format = SelectedFileFormat(settings);
    plan.quality = WholeNumber(numbers.quality);
    plan.byteLimit = numbers.fileSize * 1000.0;  // a kilobyte is 1000 bytes
    for (std::size_t slot = 0; slot < plan.mosaic.size(); ++slot)
        plan.mosaic[slot] = IsChecked(settings.chkMosaic[slot]);
    plan.thorough = IsChecked(settings.chkMosaic2);
    return plan;
}

}  // namespace orb
