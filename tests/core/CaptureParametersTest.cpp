#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EndScreenNames.h"
#include "Fakes.h"
#include "ImagingFakes.h"
#include "capture/CaptureParameters.h"
#include "capture/SettingsCheck.h"
#include "texts/Messages.h"

namespace orb {
namespace {

using fakes::FakeFileSystem;
using fakes::FakeImageLibrary;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---------------------------------------------------------------------------------------------
// ComputeOutputSize (with the check of its result: see SizeTable below)

TEST(OutputSizePrecision, ComputedInDoubleThenStored) {
    // 16777217 is not a float; 16777217 x 3 / 4 in double is 12582912.75, which rounds to
    // 12582913 as a float. Rounding the width to float first would give 12582912.
    CaptureSettings s;
    s.txtWidth = "16777217";
    EXPECT_EQ(ComputeOutputSize(s, ReadSettingNumbers(s), 640, 480).H, 12582913.0f);
}

// ---------------------------------------------------------------------------------------------
// GetSavePath

struct PathCase {
    const char* name;
    const char* dirText;
    const char* programFolder;
    const char* expected;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class SavePathTable : public ::testing::TestWithParam<PathCase> {};

TEST_P(SavePathTable, JoinsAndCollapsesSeparators) {
    const PathCase& c = GetParam();
    EXPECT_EQ(GetSavePath(c.dirText, c.programFolder), c.expected) << "dirText: [" << c.dirText << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SavePathTable,
    ::testing::Values(PathCase{"EmptyIsTheProgramFolder", "", R"(C:\Tools)", R"(C:\Tools\)"},
                      PathCase{"EmptyInDriveRoot", "", R"(C:\)", R"(C:\)"},
                      PathCase{"RelativeInDriveRoot", "shots", R"(C:\)", R"(C:\shots\)"},
                      PathCase{"Relative", "shots", R"(C:\Tools)", R"(C:\Tools\shots\)"},
                      PathCase{"RelativeNested", R"(shots\2007)", R"(C:\Tools)", R"(C:\Tools\shots\2007\)"},
                      PathCase{"RelativeWithLeadingSeparator", R"(\shots)", R"(C:\Tools)", R"(C:\Tools\shots\)"},
                      PathCase{"RelativeUp", R"(..\up)", R"(C:\Tools)", R"(C:\Tools\..\up\)"},
                      PathCase{"Absolute", R"(D:\shots)", R"(C:\Tools)", R"(D:\shots\)"},
                      PathCase{"AbsoluteWithTrailingSeparator", R"(D:\shots\)", R"(C:\Tools)", R"(D:\shots\)"},
                      PathCase{"DriveOnly", "D:", R"(C:\Tools)", R"(D:\)"},
                      PathCase{"DriveRoot", R"(D:\)", R"(C:\Tools)", R"(D:\)"},
                      PathCase{"ColonAnywhereMeansAbsolute", "shots:x", R"(C:\Tools)", R"(shots:x\)"},
                      PathCase{"NetworkPathHasNoColon", R"(\\server\share)", R"(C:\Tools)",
                               R"(C:\Tools\server\share\)"},
                      PathCase{"RunOfTwo", R"(a\\b)", R"(C:\Tools)", R"(C:\Tools\a\b\)"},
                      PathCase{"RunOfThree", R"(a\\\b)", R"(C:\Tools)", R"(C:\Tools\a\b\)"},
                      PathCase{"RunOfFour", R"(a\\\\b)", R"(C:\Tools)", R"(C:\Tools\a\b\)"},
                      PathCase{"RunOfFiveKeepsTwo", R"(a\\\\\b)", R"(C:\Tools)", R"(C:\Tools\a\\b\)"},
                      PathCase{"TrailingRunOfThree", R"(D:\x\\\)", R"(C:\Tools)", R"(D:\x\)"},
                      PathCase{"JapaneseName", "スクショ", R"(C:\ツール)", R"(C:\ツール\スクショ\)"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// CheckSettingsAndLoadLibrary

// A file system that remembers the paths asked for.
class RecordingFileSystem : public FakeFileSystem {
public:
    std::vector<std::string> queried;
    std::optional<FileAttributes> GetAttributes(const std::string& path) override {
        queried.push_back(path);
        return FakeFileSystem::GetAttributes(path);
    }
};

// Everything CheckSettingsAndLoadLibrary looks at, starting from settings that pass.
struct CheckInput {
    CaptureSettings settings;
    OutputSize size{500, 375};
    int clientWidth = 640;
    int clientHeight = 480;
    std::string savePath = R"(C:\Tools\)";
    RecordingFileSystem files;
    FakeImageLibrary library{files};

    CheckInput() {
        files.AddFile("imgctl.dll", "MZ");
        files.AddDirectory(R"(C:\Tools)");
        files.AddFile(R"(C:\Tools\readme.txt)", "hello");
    }
};

// The check's answer for `in`, as the navigator line would show it.
std::optional<std::string> CheckMessage(CheckInput& in) {
    const auto problem =
        CheckSettingsAndLoadLibrary(in.settings, ReadSettingNumbers(in.settings), in.size, in.clientWidth,
                                    in.clientHeight, in.savePath, in.files, in.library);
    if (!problem) return std::nullopt;
    return std::string(ProblemMessage(*problem).text);
}

// The answer a case expects: nullptr when every check passes, else the message.
std::optional<std::string> Expected(const char* message) {
    if (message == nullptr) return std::nullopt;
    return std::string(message);
}

struct CheckCase {
    std::string name;
    std::function<void(CheckInput&)> change;
    const char* expected;  // nullptr: every check passes
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckTable : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckTable, ReportsTheFirstFailingCheck) {
    const CheckCase& c = GetParam();
    CheckInput in;
    c.change(in);
    EXPECT_EQ(CheckMessage(in), Expected(c.expected));
}

// Each boundary on both sides, then pairs of failing checks: the earlier one is reported.
INSTANTIATE_TEST_SUITE_P(
    Checks, CheckTable,
    ::testing::Values(
        CheckCase{"AllPass", [](CheckInput&) {}, nullptr},
        // 1: the image library.
        CheckCase{"LibraryMissing", [](CheckInput& in) { in.files.entries.erase("imgctl.dll"); }, msg::kNoImageLibrary.text},
        CheckCase{"LibraryHidden",
                  [](CheckInput& in) { in.files.AddFile("imgctl.dll", "MZ", FileAttributes{false, true}); }, msg::kNoImageLibrary.text},
        CheckCase{"LibrarySystem",
                  [](CheckInput& in) { in.files.AddFile("imgctl.dll", "MZ", FileAttributes{false, false, true}); },
                  msg::kNoImageLibrary.text},
        CheckCase{"LibraryIsAFolder", [](CheckInput& in) { in.files.AddDirectory("imgctl.dll"); }, msg::kNoImageLibrary.text},
        // A file that does not load as a library of this program, or lacks the operations.
        CheckCase{"LibraryCannotServe", [](CheckInput& in) { in.library.loadable = false; }, msg::kNoImageLibrary.text},
        CheckCase{"LibraryCannotServeComesBeforeTheConditions",
                  [](CheckInput& in) {
                      in.library.loadable = false;
                      testing::SetEveryEndScreen(in.settings, 0);
                  },
                  msg::kNoImageLibrary.text},
        CheckCase{"LibraryOnlyInProgramFolderDoesNotCount",
                  [](CheckInput& in) {
                      in.files.entries.erase("imgctl.dll");
                      in.files.AddFile(R"(C:\Tools\imgctl.dll)", "MZ");
                  },
                  msg::kNoImageLibrary.text},
        // 2: a capture condition.
        CheckCase{"NoCondition",
                  [](CheckInput& in) { testing::SetEveryEndScreen(in.settings, 0); },
                  msg::kNoEndScreen.text},
        CheckCase{"HotkeyAloneIsNoCondition",
                  [](CheckInput& in) {
                      testing::SetEveryEndScreen(in.settings, 0);
                      in.settings.chkKey = 1;
                  },
                  msg::kNoEndScreen.text},
        CheckCase{"GreyedIsNoCondition",
                  [](CheckInput& in) { testing::SetEveryEndScreen(in.settings, 2); },
                  msg::kNoEndScreen.text},
        // 3 to 6: the output size against the client and the minimum.
        CheckCase{"WidthEqualsClient", [](CheckInput& in) { in.size = {640, 480}; }, nullptr},
        CheckCase{"WidthJustAboveClient", [](CheckInput& in) { in.size = {640.5f, 3}; }, msg::kWidthTooLarge.text},
        CheckCase{"HeightJustAboveClient", [](CheckInput& in) { in.size = {4, 480.5f}; }, msg::kHeightTooLarge.text},
        CheckCase{"WidthFour", [](CheckInput& in) { in.size = {4, 3}; }, nullptr},
        CheckCase{"WidthJustBelowFour", [](CheckInput& in) { in.size = {3.99f, 3}; }, msg::kWidthTooSmall.text},
        CheckCase{"HeightJustBelowThree", [](CheckInput& in) { in.size = {4, 2.99f}; }, msg::kHeightTooSmall.text},
        CheckCase{"NegativeWidth", [](CheckInput& in) { in.size = {-500, 375}; }, msg::kWidthTooSmall.text},
        CheckCase{"EmptyClient", [](CheckInput& in) { in.clientWidth = in.clientHeight = 0; }, msg::kWidthTooLarge.text},
        CheckCase{"InfiniteWidth", [](CheckInput& in) { in.size = {kInf, 375}; }, msg::kWidthTooLarge.text},
        CheckCase{"InfiniteHeight", [](CheckInput& in) { in.size = {500, kInf}; }, msg::kHeightTooLarge.text},
        CheckCase{"MinusInfiniteWidth", [](CheckInput& in) { in.size = {-kInf, 375}; }, msg::kWidthTooSmall.text},
        CheckCase{"NaNWidthFailsAsTooLarge", [](CheckInput& in) { in.size = {kNaN, 375}; }, msg::kWidthTooLarge.text},
        CheckCase{"NaNHeightFailsAsTooHigh", [](CheckInput& in) { in.size = {500, kNaN}; }, msg::kHeightTooLarge.text},
        // 7 to 10: rate and quality, whatever mode and format are in use.
        CheckCase{"RateOne", [](CheckInput& in) { in.settings.txtRate = "1"; }, nullptr},
        CheckCase{"RateJustBelowOne", [](CheckInput& in) { in.settings.txtRate = "0.99"; }, msg::kRateTooSmall.text},
        CheckCase{"RateAbcIsZero", [](CheckInput& in) { in.settings.txtRate = "abc"; }, msg::kRateTooSmall.text},
        CheckCase{"RateHundred", [](CheckInput& in) { in.settings.txtRate = "100"; }, nullptr},
        CheckCase{"RateJustAboveHundred", [](CheckInput& in) { in.settings.txtRate = "100.01"; }, msg::kRateTooLarge.text},
        CheckCase{"RateHuge", [](CheckInput& in) { in.settings.txtRate = "1e400"; }, msg::kRateTooLarge.text},
        CheckCase{"RateMinusHuge", [](CheckInput& in) { in.settings.txtRate = "-1e400"; }, msg::kRateTooSmall.text},
        CheckCase{"QualityOne", [](CheckInput& in) { in.settings.txtQuality = "1"; }, nullptr},
        CheckCase{"QualityZeroWithPng",
                  [](CheckInput& in) {
                      in.settings.optFile = 0;
                      in.settings.txtQuality = "0";
                  },
                  msg::kQualityTooLow.text},
        CheckCase{"QualityJustBelowOne", [](CheckInput& in) { in.settings.txtQuality = "0.9"; }, msg::kQualityTooLow.text},
        CheckCase{"QualityHundred", [](CheckInput& in) { in.settings.txtQuality = "100"; }, nullptr},
        CheckCase{"QualityAboveHundred", [](CheckInput& in) { in.settings.txtQuality = "101"; }, msg::kQualityTooHigh.text},
        CheckCase{"QualityHuge", [](CheckInput& in) { in.settings.txtQuality = "1e400"; }, msg::kQualityTooHigh.text},
        CheckCase{"QualityMinusHuge", [](CheckInput& in) { in.settings.txtQuality = "-1e400"; }, msg::kQualityTooLow.text},
        CheckCase{"FileSizeIsNotChecked", [](CheckInput& in) { in.settings.txtFileSize = "0"; }, nullptr},
        // 11 to 13: the save folder.
        CheckCase{"Asterisk", [](CheckInput& in) { in.savePath = R"(C:\Tools\*\)"; }, msg::kWildcardInSavePath.text},
        CheckCase{"QuestionMark", [](CheckInput& in) { in.savePath = R"(C:\To?ls\)"; }, msg::kWildcardInSavePath.text},
        CheckCase{"FolderMissing", [](CheckInput& in) { in.savePath = R"(C:\Tools\none\)"; }, msg::kSaveFolderMissing.text},
        CheckCase{"FolderIsAFile", [](CheckInput& in) { in.savePath = R"(C:\Tools\readme.txt\)"; }, msg::kSaveFolderNotAFolder.text},
        CheckCase{"EmptyExistingFolder",
                  [](CheckInput& in) {
                      in.files.AddDirectory(R"(C:\Tools\empty)");
                      in.savePath = R"(C:\Tools\empty\)";
                  },
                  nullptr},
        // Two failures at once: the earlier check speaks.
        CheckCase{"LibraryBeforeCondition",
                  [](CheckInput& in) {
                      in.files.entries.erase("imgctl.dll");
                      testing::SetEveryEndScreen(in.settings, 0);
                  },
                  msg::kNoImageLibrary.text},
        CheckCase{"ConditionBeforeWidth",
                  [](CheckInput& in) {
                      testing::SetEveryEndScreen(in.settings, 0);
                      in.size = {9999, 375};
                  },
                  msg::kNoEndScreen.text},
        CheckCase{"WidthBeforeHeight", [](CheckInput& in) { in.size = {641, 481}; }, msg::kWidthTooLarge.text},
        CheckCase{"HeightTooHighBeforeWidthTooSmall", [](CheckInput& in) { in.size = {2, 481}; }, msg::kHeightTooLarge.text},
        CheckCase{"WidthTooSmallBeforeHeightTooSmall", [](CheckInput& in) { in.size = {2.67f, 2}; }, msg::kWidthTooSmall.text},
        CheckCase{"HeightBeforeRate",
                  [](CheckInput& in) {
                      in.size = {4, 2};
                      in.settings.txtRate = "0";
                  },
                  msg::kHeightTooSmall.text},
        CheckCase{"RateBeforeQuality",
                  [](CheckInput& in) {
                      in.settings.txtRate = "0";
                      in.settings.txtQuality = "0";
                  },
                  msg::kRateTooSmall.text},
        CheckCase{"RateTooLargeBeforeQualityTooHigh",
                  [](CheckInput& in) {
                      in.settings.txtRate = "200";
                      in.settings.txtQuality = "200";
                  },
                  msg::kRateTooLarge.text},
        CheckCase{"QualityBeforeWildcard",
                  [](CheckInput& in) {
                      in.settings.txtQuality = "0";
                      in.savePath = R"(C:\*\)";
                  },
                  msg::kQualityTooLow.text},
        CheckCase{"QualityTooHighBeforeMissingFolder",
                  [](CheckInput& in) {
                      in.settings.txtQuality = "101";
                      in.savePath = R"(C:\none\)";
                  },
                  msg::kQualityTooHigh.text},
        CheckCase{"WildcardBeforeMissingFolder", [](CheckInput& in) { in.savePath = R"(C:\no*ne\)"; }, msg::kWildcardInSavePath.text},
        CheckCase{"WildcardEvenWhenTheEntryExists",
                  [](CheckInput& in) {
                      in.files.AddDirectory(R"(C:\a*b)");
                      in.savePath = R"(C:\a*b\)";
                  },
                  msg::kWildcardInSavePath.text}),
    [](const auto& info) { return info.param.name; });

// Any one end screen checked is a condition to save by: one case for each row of the table.
std::vector<CheckCase> EachEndScreenAlone() {
    std::vector<CheckCase> cases;
    for (const EndScreen& screen : kEndScreens) {
        const Trigger trigger = screen.trigger;
        cases.push_back({std::string(screen.checkBox) + "Alone",
                         [trigger](CheckInput& in) { testing::CheckOnly(in.settings, trigger); }, nullptr});
    }
    return cases;
}
INSTANTIATE_TEST_SUITE_P(EndScreens, CheckTable, ::testing::ValuesIn(EachEndScreenAlone()),
                         [](const auto& info) { return info.param.name; });

TEST(CheckSettingsQueries, LooksForTheLibraryInTheWorkingDirectoryThenTheSaveFolder) {
    CheckInput in;
    ASSERT_EQ(CheckMessage(in), std::nullopt);
    EXPECT_EQ(in.files.queried, (std::vector<std::string>{"imgctl.dll", R"(C:\Tools\)"}));
}

TEST(CheckSettingsQueries, LoadsTheLibraryOnlyWhenItsFileIsThereAndTriesAgainEachTime) {
    CheckInput in;
    in.files.entries.erase("imgctl.dll");
    ASSERT_EQ(CheckMessage(in), msg::kNoImageLibrary.text);
    EXPECT_EQ(in.library.loads, 0) << "nothing is loaded without an ordinary file of the name";

    in.files.AddFile("imgctl.dll", "MZ");
    in.library.loadable = false;
    ASSERT_EQ(CheckMessage(in), msg::kNoImageLibrary.text);
    EXPECT_EQ(in.library.loads, 1);

    // The right file copied in: the next check loads it and passes.
    in.library.loadable = true;
    EXPECT_EQ(CheckMessage(in), std::nullopt);
    EXPECT_EQ(in.library.loads, 2);
}

TEST(CheckSettingsQueries, AFailureBeforeTheFolderChecksDoesNotAskForTheFolder) {
    CheckInput in;
    in.settings.txtQuality = "0";
    ASSERT_EQ(CheckMessage(in), Expected(msg::kQualityTooLow.text));
    EXPECT_EQ(in.files.queried, (std::vector<std::string>{"imgctl.dll"}));
}

// The output size by each mode, and the settings check of that size, as the tick runs them: one
// row, two answers (the size and the check's message).

constexpr const char* kPasses = nullptr;  // every check passes

struct SizeCase {
    const char* name;
    Choice mode;
    const char* width;
    const char* height;
    const char* rate;
    int clientWidth;
    int clientHeight;
    float expectedW;
    float expectedH;
    const char* expectedMessage;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

// Exact for 0, the infinities and NaN; to a float's precision otherwise.
void ExpectSizeValue(float actual, float expected, const char* what) {
    SCOPED_TRACE(what);
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else if (std::isinf(expected) || expected == 0)
        EXPECT_EQ(actual, expected);
    else
        EXPECT_FLOAT_EQ(actual, expected);
}

class SizeTable : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTable, FollowsTheSelectedModeAndMeetsTheChecks) {
    const SizeCase& c = GetParam();
    CheckInput in;
    in.settings.optSize = c.mode;
    in.settings.txtWidth = c.width;
    in.settings.txtHeight = c.height;
    in.settings.txtRate = c.rate;
    in.clientWidth = c.clientWidth;
    in.clientHeight = c.clientHeight;
    in.size = ComputeOutputSize(in.settings, ReadSettingNumbers(in.settings), c.clientWidth, c.clientHeight);
    ExpectSizeValue(in.size.W, c.expectedW, "width");
    ExpectSizeValue(in.size.H, c.expectedH, "height");
    EXPECT_EQ(CheckMessage(in), Expected(c.expectedMessage));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SizeTable,
    ::testing::Values(
        SizeCase{"Defaults", 0, "500", "375", "100", 640, 480, 500, 375, kPasses},
        SizeCase{"DefaultsOnSmallClient", 0, "500", "375", "100", 400, 300, 500, 375, msg::kWidthTooLarge.text},
        // By width: the height follows at 4:3.
        SizeCase{"WidthKeepsFourToThreeAndIgnoresHeight", 0, "640", "1", "7", 100, 100, 640, 480,
                 msg::kWidthTooLarge.text},
        SizeCase{"WidthFourGivesThree", 0, "4", "0", "100", 640, 480, 4, 3, kPasses},
        SizeCase{"WidthFourWithAnyHeight", 0, "4", "375", "100", 640, 480, 4, 3, kPasses},
        SizeCase{"WidthThree", 0, "3", "375", "100", 640, 480, 3, 2.25f, msg::kWidthTooSmall.text},
        SizeCase{"WidthFractionalHeight", 0, "501", "0", "100", 640, 480, 501, 375.75f, kPasses},
        SizeCase{"WidthAbcIsZeroSoTooSmallNotTooLarge", 0, "abc", "375", "100", 640, 480, 0, 0,
                 msg::kWidthTooSmall.text},
        SizeCase{"WidthHugeIsInfinite", 0, "1e400", "375", "100", 640, 480, kInf, kInf, msg::kWidthTooLarge.text},
        SizeCase{"WidthBeyondFloat", 0, "1e300", "375", "100", 640, 480, kInf, kInf, msg::kWidthTooLarge.text},
        SizeCase{"MinusHugeWidth", 0, "-1e400", "375", "100", 640, 480, -kInf, -kInf, msg::kWidthTooSmall.text},
        // Plain digits past what 64 bits hold read as the large number they are.
        SizeCase{"WidthOfSixteenDigits", 0, "1234567890123456", "375", "100", 640, 480, 1234567890123456.0f,
                 925925917592592.0f, msg::kWidthTooLarge.text},
        SizeCase{"WidthOfTwentyDigitsIsTooLargeNotWrapped", 0, "18446744073709552116", "375", "100", 640, 480,
                 18446744073709552116.0f, 13835058055282163712.0f, msg::kWidthTooLarge.text},
        SizeCase{"HugeRateUnusedInWidthMode", 0, "500", "375", "1e400", 640, 480, 500, 375, msg::kRateTooLarge.text},
        // By height: the width follows at 4:3.
        SizeCase{"HeightKeepsFourToThree", 1, "1", "375", "100", 640, 480, 500, 375, kPasses},
        SizeCase{"HeightTwoGivesFractionalWidthAndFailsWidthFirst", 1, "999", "2", "100", 640, 480, 8.0f / 3.0f, 2,
                 msg::kWidthTooSmall.text},
        // Both given.
        SizeCase{"BothGiven", 2, "320", "200", "100", 640, 480, 320, 200, kPasses},
        SizeCase{"BothGivenWithBlanks", 2, "3 2 0", "2 0 0px", "100", 640, 480, 320, 200, kPasses},
        SizeCase{"WidthAndHeightBeyondFloat", 2, "1e300", "-1e300", "100", 640, 480, kInf, -kInf,
                 msg::kWidthTooLarge.text},
        SizeCase{"LargestFloatStaysFinite", 2, "3.4e38", "1", "100", 640, 480, 3.4e38f, 1, msg::kWidthTooLarge.text},
        SizeCase{"HugeHeight", 2, "500", "1e400", "100", 640, 480, 500, kInf, msg::kHeightTooLarge.text},
        // By rate, of the game window; the width and height texts do not count.
        SizeCase{"RateFullSize", 3, "1", "1", "100", 640, 480, 640, 480, kPasses},
        SizeCase{"RateFullSizeWithOtherTexts", 3, "500", "375", "100", 640, 480, 640, 480, kPasses},
        SizeCase{"RateHalfOfLargeClient", 3, "1", "1", "50", 1280, 960, 640, 480, kPasses},
        SizeCase{"RateAboveHundredFailsWidthFirst", 3, "1", "1", "101", 640, 480, 646.4f, 484.8f,
                 msg::kWidthTooLarge.text},
        SizeCase{"RateAboveHundredWithOtherTexts", 3, "500", "375", "101", 640, 480, 646.4f, 484.8f,
                 msg::kWidthTooLarge.text},
        SizeCase{"RateFraction", 3, "1", "1", "12.5", 800, 600, 100, 75, kPasses},
        SizeCase{"HugeRate", 3, "500", "375", "1e400", 640, 480, kInf, kInf, msg::kWidthTooLarge.text},
        SizeCase{"HugeRateTimesEmptyClientIsNotANumber", 3, "500", "375", "1e400", 0, 0, kNaN, kNaN,
                 msg::kWidthTooLarge.text},
        SizeCase{"MinusHugeRate", 3, "500", "375", "-1e400", 640, 480, -kInf, -kInf, msg::kWidthTooSmall.text},
        // No mode.
        SizeCase{"NoButtonSelected", kNoChoice, "500", "375", "100", 640, 480, 0, 0, msg::kWidthTooSmall.text},
        SizeCase{"UnknownButton", 4, "500", "375", "100", 640, 480, 0, 0, msg::kWidthTooSmall.text}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orb
