#include "capture/SettingsCheck.h"

#include "game/EndScreens.h"
#include "platform/ImageLibrary.h"
#include "settings/SettingsFields.h"

namespace orb {
namespace {

// Each rule below is written as the condition under which the settings pass, so that a value
// that is not a number (a size of infinity x 0 from a huge rate on an empty client area) fails
// the first rule that looks at it instead of slipping through every comparison: a NaN width is
// reported as too wide, a NaN height as too high. Comparisons are made in double precision.

// Loads the library; true when one is loaded that can serve. A library that is there but cannot
// serve (another program's bitness, a file that is no library, one without the four operations)
// is as good as none: every shot would fail.
bool LoadImageLibrary(IFileSystem& files, IImageLibrary& imageLibrary) {
    return IsOrdinaryFile(files.GetAttributes(kImageLibraryFile)) && imageLibrary.Load();
}

bool SomeEndScreenEnabled(const CaptureSettings& settings) {
    for (const EndScreen& screen : kEndScreens)
        if (IsChecked(EndScreenSwitch(settings, screen))) return true;
    return false;
}

}  // namespace

std::optional<SettingsProblem> CheckSettingsAndLoadLibrary(const CaptureSettings& settings,
                                                           const SettingNumbers& numbers, OutputSize size,
                                                           int clientWidth, int clientHeight,
                                                           const std::string& savePath, IFileSystem& files,
                                                           IImageLibrary& imageLibrary) {
    if (!LoadImageLibrary(files, imageLibrary)) return SettingsProblem::NoImageLibrary;
    if (!SomeEndScreenEnabled(settings)) return SettingsProblem::NoEndScreen;

    const double width = size.W;
    const double height = size.H;
    if (!(width <= clientWidth)) return SettingsProblem::WidthTooLarge;
    if (!(height <= clientHeight)) return SettingsProblem::HeightTooLarge;
    if (!(width >= 4)) return SettingsProblem::WidthTooSmall;
    if (!(height >= 3)) return SettingsProblem::HeightTooSmall;

    // The rate and the quality are checked whatever size mode and file format are selected.
    if (!(numbers.rate >= 1)) return SettingsProblem::RateTooSmall;
    if (!(numbers.rate <= 100)) return SettingsProblem::RateTooLarge;
    if (!(numbers.quality >= 1)) return SettingsProblem::QualityTooLow;
    if (!(numbers.quality <= 100)) return SettingsProblem::QualityTooHigh;

    if (savePath.find_first_of("*?") != std::string::npos) return SettingsProblem::WildcardInSavePath;
    const std::optional<FileAttributes> folder = files.GetAttributes(savePath);
    if (!folder) return SettingsProblem::SaveFolderMissing;
    if (!folder->directory) return SettingsProblem::SaveFolderNotAFolder;
    return std::nullopt;
}

}  // namespace orb
