#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fakes.h"
#include "ImagingFakes.h"
#include "capture/CaptureParameters.h"
#include "capture/SettingsCheck.h"

namespace orb {
namespace {

using fakes::FakeFileSystem;
using fakes::FakeImageLibrary;

// The check messages as the players know them, written out here on purpose: a typo in the
// program's copy must fail these tests.
constexpr const char kMsg1[] = "imgctl.dllがないのだー";
constexpr const char kMsg2[] = "保存条件を指定してくれませんとー";
constexpr const char kMsg3[] = "幅がでかすぎですがなー";
constexpr const char kMsg4[] = "高さが高すぎですわなー";
constexpr const char kMsg5[] = "幅がちっこすぎですがなー";
constexpr const char kMsg6[] = "高さが低すぎですわなー";
constexpr const char kMsg7[] = "縮小しすぎちゃいますのー";
constexpr const char kMsg8[] = "拡大はあきまへんやろー";
constexpr const char kMsg9[] = "画質は1以上はないとー";
constexpr const char kMsg10[] = "本物以上の画質は無理やでー";
constexpr const char kMsg11[] = "ワイルドカード禁止ですよー";
constexpr const char kMsg12[] = "保存場所が見つかりませんよー";
constexpr const char kMsg13[] = "保存場所は実在するフォルダにしましょうねー";

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---------------------------------------------------------------------------------------------
// ComputeOutputSize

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
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class OutputSizeTable : public ::testing::TestWithParam<SizeCase> {};

TEST_P(OutputSizeTable, FollowsTheSelectedMode) {
    const SizeCase& c = GetParam();
    CaptureSettings s;
    s.optSize = c.mode;
    s.txtWidth = c.width;
    s.txtHeight = c.height;
    s.txtRate = c.rate;
    const OutputSize size = ComputeOutputSize(s, ReadSettingNumbers(s), c.clientWidth, c.clientHeight);
    if (std::isinf(c.expectedW) || c.expectedW == 0)
        EXPECT_EQ(size.W, c.expectedW);
    else
        EXPECT_FLOAT_EQ(size.W, c.expectedW);
    if (std::isinf(c.expectedH) || c.expectedH == 0)
        EXPECT_EQ(size.H, c.expectedH);
    else
        EXPECT_FLOAT_EQ(size.H, c.expectedH);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OutputSizeTable,
    ::testing::Values(SizeCase{"Defaults", 0, "500", "375", "100", 640, 480, 500, 375},
                      SizeCase{"WidthKeepsFourToThreeAndIgnoresHeight", 0, "640", "1", "7", 100, 100, 640, 480},
                      SizeCase{"WidthFourGivesThree", 0, "4", "0", "100", 640, 480, 4, 3},
                      SizeCase{"WidthFractionalHeight", 0, "501", "0", "100", 640, 480, 501, 375.75f},
                      SizeCase{"WidthAbcIsZero", 0, "abc", "375", "100", 640, 480, 0, 0},
                      SizeCase{"WidthHugeIsInfinite", 0, "1e400", "375", "100", 640, 480, kInf, kInf},
                      SizeCase{"WidthBeyondFloatIsInfinite", 2, "1e300", "-1e300", "100", 640, 480, kInf, -kInf},
                      SizeCase{"LargestFloatStaysFinite", 2, "3.4e38", "1", "100", 640, 480, 3.4e38f, 1},
                      SizeCase{"HeightKeepsFourToThree", 1, "1", "375", "100", 640, 480, 500, 375},
                      SizeCase{"HeightTwoGivesFractionalWidth", 1, "999", "2", "100", 640, 480, 8.0f / 3.0f, 2},
                      SizeCase{"BothGiven", 2, "320", "200", "100", 640, 480, 320, 200},
                      SizeCase{"BothGivenWithBlanks", 2, "3 2 0", "2 0 0px", "100", 640, 480, 320, 200},
                      SizeCase{"RateFullSize", 3, "1", "1", "100", 640, 480, 640, 480},
                      SizeCase{"RateHalfOfLargeClient", 3, "1", "1", "50", 1280, 960, 640, 480},
                      SizeCase{"RateAboveHundred", 3, "1", "1", "101", 640, 480, 646.4f, 484.8f},
                      SizeCase{"RateFraction", 3, "1", "1", "12.5", 800, 600, 100, 75},
                      SizeCase{"NoButtonSelected", kNoChoice, "500", "375", "100", 640, 480, 0, 0},
                      SizeCase{"UnknownButton", 4, "500", "375", "100", 640, 480, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputSizeNaN, HugeRateTimesEmptyClientIsNotANumber) {
    CaptureSettings s;
    s.optSize = 3;
    s.txtRate = "1e400";
    const OutputSize size = ComputeOutputSize(s, ReadSettingNumbers(s), 0, 0);
    EXPECT_TRUE(std::isnan(size.W));
    EXPECT_TRUE(std::isnan(size.H));
}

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
// CheckSettings

// A file system that remembers the paths asked for.
class RecordingFileSystem : public FakeFileSystem {
public:
    std::vector<std::string> queried;
    std::optional<FileAttributes> GetAttributes(const std::string& path) override {
        queried.push_back(path);
        return FakeFileSystem::GetAttributes(path);
    }
};

// Everything CheckSettings looks at, starting from settings that pass.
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
        CheckSettings(in.settings, ReadSettingNumbers(in.settings), in.size, in.clientWidth, in.clientHeight,
                      in.savePath, in.files, in.library);
    if (!problem) return std::nullopt;
    return std::string(ProblemMessage(*problem).text);
}

// The answer a case expects: nullptr when every check passes, else the message.
std::optional<std::string> Expected(const char* message) {
    if (message == nullptr) return std::nullopt;
    return std::string(message);
}

struct CheckCase {
    const char* name;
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
        CheckCase{"LibraryMissing", [](CheckInput& in) { in.files.entries.erase("imgctl.dll"); }, kMsg1},
        CheckCase{"LibraryHidden",
                  [](CheckInput& in) { in.files.AddFile("imgctl.dll", "MZ", FileAttributes{false, true}); }, kMsg1},
        CheckCase{"LibrarySystem",
                  [](CheckInput& in) { in.files.AddFile("imgctl.dll", "MZ", FileAttributes{false, false, true}); },
                  kMsg1},
        CheckCase{"LibraryIsAFolder", [](CheckInput& in) { in.files.AddDirectory("imgctl.dll"); }, kMsg1},
        // A file that does not load as a library of this program, or lacks the operations.
        CheckCase{"LibraryCannotServe", [](CheckInput& in) { in.library.loadable = false; }, kMsg1},
        CheckCase{"LibraryCannotServeComesBeforeTheConditions",
                  [](CheckInput& in) {
                      in.library.loadable = false;
                      in.settings.chkTimeUp = in.settings.chkGameSet = in.settings.chkSurvival = 0;
                  },
                  kMsg1},
        CheckCase{"LibraryOnlyInProgramFolderDoesNotCount",
                  [](CheckInput& in) {
                      in.files.entries.erase("imgctl.dll");
                      in.files.AddFile(R"(C:\Tools\imgctl.dll)", "MZ");
                  },
                  kMsg1},
        // 2: a capture condition.
        CheckCase{"NoCondition",
                  [](CheckInput& in) { in.settings.chkTimeUp = in.settings.chkGameSet = in.settings.chkSurvival = 0; },
                  kMsg2},
        CheckCase{"HotkeyAloneIsNoCondition",
                  [](CheckInput& in) {
                      in.settings.chkTimeUp = in.settings.chkGameSet = in.settings.chkSurvival = 0;
                      in.settings.chkKey = 1;
                  },
                  kMsg2},
        CheckCase{"GreyedIsNoCondition",
                  [](CheckInput& in) { in.settings.chkTimeUp = in.settings.chkGameSet = in.settings.chkSurvival = 2; },
                  kMsg2},
        CheckCase{"TimeUpAlone", [](CheckInput& in) { in.settings.chkGameSet = in.settings.chkSurvival = 0; }, nullptr},
        CheckCase{"GameSetAlone", [](CheckInput& in) { in.settings.chkTimeUp = in.settings.chkSurvival = 0; }, nullptr},
        CheckCase{"SurvivalAlone", [](CheckInput& in) { in.settings.chkTimeUp = in.settings.chkGameSet = 0; }, nullptr},
        // 3 to 6: the output size against the client and the minimum.
        CheckCase{"WidthEqualsClient", [](CheckInput& in) { in.size = {640, 480}; }, nullptr},
        CheckCase{"WidthJustAboveClient", [](CheckInput& in) { in.size = {640.5f, 3}; }, kMsg3},
        CheckCase{"HeightJustAboveClient", [](CheckInput& in) { in.size = {4, 480.5f}; }, kMsg4},
        CheckCase{"WidthFour", [](CheckInput& in) { in.size = {4, 3}; }, nullptr},
        CheckCase{"WidthJustBelowFour", [](CheckInput& in) { in.size = {3.99f, 3}; }, kMsg5},
        CheckCase{"HeightJustBelowThree", [](CheckInput& in) { in.size = {4, 2.99f}; }, kMsg6},
        CheckCase{"NegativeWidth", [](CheckInput& in) { in.size = {-500, 375}; }, kMsg5},
        CheckCase{"EmptyClient", [](CheckInput& in) { in.clientWidth = in.clientHeight = 0; }, kMsg3},
        CheckCase{"InfiniteWidth", [](CheckInput& in) { in.size = {kInf, 375}; }, kMsg3},
        CheckCase{"InfiniteHeight", [](CheckInput& in) { in.size = {500, kInf}; }, kMsg4},
        CheckCase{"MinusInfiniteWidth", [](CheckInput& in) { in.size = {-kInf, 375}; }, kMsg5},
        CheckCase{"NaNWidthFailsAsTooLarge", [](CheckInput& in) { in.size = {kNaN, 375}; }, kMsg3},
        CheckCase{"NaNHeightFailsAsTooHigh", [](CheckInput& in) { in.size = {500, kNaN}; }, kMsg4},
        // 7 to 10: rate and quality, whatever mode and format are in use.
        CheckCase{"RateOne", [](CheckInput& in) { in.settings.txtRate = "1"; }, nullptr},
        CheckCase{"RateJustBelowOne", [](CheckInput& in) { in.settings.txtRate = "0.99"; }, kMsg7},
        CheckCase{"RateAbcIsZero", [](CheckInput& in) { in.settings.txtRate = "abc"; }, kMsg7},
        CheckCase{"RateHundred", [](CheckInput& in) { in.settings.txtRate = "100"; }, nullptr},
        CheckCase{"RateJustAboveHundred", [](CheckInput& in) { in.settings.txtRate = "100.01"; }, kMsg8},
        CheckCase{"RateHuge", [](CheckInput& in) { in.settings.txtRate = "1e400"; }, kMsg8},
        CheckCase{"RateMinusHuge", [](CheckInput& in) { in.settings.txtRate = "-1e400"; }, kMsg7},
        CheckCase{"QualityOne", [](CheckInput& in) { in.settings.txtQuality = "1"; }, nullptr},
        CheckCase{"QualityZeroWithPng",
                  [](CheckInput& in) {
                      in.settings.optFile = 0;
                      in.settings.txtQuality = "0";
                  },
                  kMsg9},
        CheckCase{"QualityJustBelowOne", [](CheckInput& in) { in.settings.txtQuality = "0.9"; }, kMsg9},
        CheckCase{"QualityHundred", [](CheckInput& in) { in.settings.txtQuality = "100"; }, nullptr},
        CheckCase{"QualityAboveHundred", [](CheckInput& in) { in.settings.txtQuality = "101"; }, kMsg10},
        CheckCase{"QualityHuge", [](CheckInput& in) { in.settings.txtQuality = "1e400"; }, kMsg10},
        CheckCase{"QualityMinusHuge", [](CheckInput& in) { in.settings.txtQuality = "-1e400"; }, kMsg9},
        CheckCase{"FileSizeIsNotChecked", [](CheckInput& in) { in.settings.txtFileSize = "0"; }, nullptr},
        // 11 to 13: the save folder.
        CheckCase{"Asterisk", [](CheckInput& in) { in.savePath = R"(C:\Tools\*\)"; }, kMsg11},
        CheckCase{"QuestionMark", [](CheckInput& in) { in.savePath = R"(C:\To?ls\)"; }, kMsg11},
        CheckCase{"FolderMissing", [](CheckInput& in) { in.savePath = R"(C:\Tools\none\)"; }, kMsg12},
        CheckCase{"FolderIsAFile", [](CheckInput& in) { in.savePath = R"(C:\Tools\readme.txt\)"; }, kMsg13},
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
                      in.settings.chkTimeUp = in.settings.chkGameSet = in.settings.chkSurvival = 0;
                  },
                  kMsg1},
        CheckCase{"ConditionBeforeWidth",
                  [](CheckInput& in) {
                      in.settings.chkTimeUp = in.settings.chkGameSet = in.settings.chkSurvival = 0;
                      in.size = {9999, 375};
                  },
                  kMsg2},
        CheckCase{"WidthBeforeHeight", [](CheckInput& in) { in.size = {641, 481}; }, kMsg3},
        CheckCase{"HeightTooHighBeforeWidthTooSmall", [](CheckInput& in) { in.size = {2, 481}; }, kMsg4},
        CheckCase{"WidthTooSmallBeforeHeightTooSmall", [](CheckInput& in) { in.size = {2.67f, 2}; }, kMsg5},
        CheckCase{"HeightBeforeRate",
                  [](CheckInput& in) {
                      in.size = {4, 2};
                      in.settings.txtRate = "0";
                  },
                  kMsg6},
        CheckCase{"RateBeforeQuality",
                  [](CheckInput& in) {
                      in.settings.txtRate = "0";
                      in.settings.txtQuality = "0";
                  },
                  kMsg7},
        CheckCase{"RateTooLargeBeforeQualityTooHigh",
                  [](CheckInput& in) {
                      in.settings.txtRate = "200";
                      in.settings.txtQuality = "200";
                  },
                  kMsg8},
        CheckCase{"QualityBeforeWildcard",
                  [](CheckInput& in) {
                      in.settings.txtQuality = "0";
                      in.savePath = R"(C:\*\)";
                  },
                  kMsg9},
        CheckCase{"QualityTooHighBeforeMissingFolder",
                  [](CheckInput& in) {
                      in.settings.txtQuality = "101";
                      in.savePath = R"(C:\none\)";
                  },
                  kMsg10},
        CheckCase{"WildcardBeforeMissingFolder", [](CheckInput& in) { in.savePath = R"(C:\no*ne\)"; }, kMsg11},
        CheckCase{"WildcardEvenWhenTheEntryExists",
                  [](CheckInput& in) {
                      in.files.AddDirectory(R"(C:\a*b)");
                      in.savePath = R"(C:\a*b\)";
                  },
                  kMsg11}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckSettingsQueries, LooksForTheLibraryInTheWorkingDirectoryThenTheSaveFolder) {
    CheckInput in;
    ASSERT_EQ(CheckMessage(in), std::nullopt);
    EXPECT_EQ(in.files.queried, (std::vector<std::string>{"imgctl.dll", R"(C:\Tools\)"}));
}

TEST(CheckSettingsQueries, LoadsTheLibraryOnlyWhenItsFileIsThereAndTriesAgainEachTime) {
    CheckInput in;
    in.files.entries.erase("imgctl.dll");
    ASSERT_EQ(CheckMessage(in), kMsg1);
    EXPECT_EQ(in.library.loads, 0) << "nothing is loaded without an ordinary file of the name";

    in.files.AddFile("imgctl.dll", "MZ");
    in.library.loadable = false;
    ASSERT_EQ(CheckMessage(in), kMsg1);
    EXPECT_EQ(in.library.loads, 1);

    // The right file copied in: the next check loads it and passes.
    in.library.loadable = true;
    EXPECT_EQ(CheckMessage(in), std::nullopt);
    EXPECT_EQ(in.library.loads, 2);
}

TEST(CheckSettingsQueries, AFailureBeforeTheFolderChecksDoesNotAskForTheFolder) {
    CheckInput in;
    in.settings.txtQuality = "0";
    ASSERT_EQ(CheckMessage(in), Expected(kMsg9));
    EXPECT_EQ(in.files.queried, (std::vector<std::string>{"imgctl.dll"}));
}

// The size computation and the check together, as the tick runs them.
struct SizeCheckCase {
    const char* name;
    Choice mode;
    const char* width;
    const char* height;
    const char* rate;
    int clientWidth;
    int clientHeight;
    const char* expected;
};
void PrintTo(const SizeCheckCase& c, std::ostream* os) { *os << c.name; }

class SizeThenCheckTable : public ::testing::TestWithParam<SizeCheckCase> {};

TEST_P(SizeThenCheckTable, ComputedSizeMeetsTheChecks) {
    const SizeCheckCase& c = GetParam();
    CheckInput in;
    in.settings.optSize = c.mode;
    in.settings.txtWidth = c.width;
    in.settings.txtHeight = c.height;
    in.settings.txtRate = c.rate;
    in.clientWidth = c.clientWidth;
    in.clientHeight = c.clientHeight;
    in.size = ComputeOutputSize(in.settings, ReadSettingNumbers(in.settings), c.clientWidth, c.clientHeight);
    EXPECT_EQ(CheckMessage(in), Expected(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SizeThenCheckTable,
    ::testing::Values(SizeCheckCase{"Defaults", 0, "500", "375", "100", 640, 480, nullptr},
                      SizeCheckCase{"DefaultsOnSmallClient", 0, "500", "375", "100", 400, 300, kMsg3},
                      SizeCheckCase{"FullRate", 3, "500", "375", "100", 640, 480, nullptr},
                      SizeCheckCase{"RateAboveHundredFailsWidthFirst", 3, "500", "375", "101", 640, 480, kMsg3},
                      SizeCheckCase{"WidthFour", 0, "4", "375", "100", 640, 480, nullptr},
                      SizeCheckCase{"WidthThree", 0, "3", "375", "100", 640, 480, kMsg5},
                      SizeCheckCase{"HeightTwoFailsWidthBeforeHeight", 1, "500", "2", "100", 640, 480, kMsg5},
                      SizeCheckCase{"WidthAbcIsTooSmallNotTooLarge", 0, "abc", "375", "100", 640, 480, kMsg5},
                      SizeCheckCase{"HugeWidth", 0, "1e400", "375", "100", 640, 480, kMsg3},
                      SizeCheckCase{"WidthBeyondFloat", 0, "1e300", "375", "100", 640, 480, kMsg3},
                      SizeCheckCase{"MinusHugeWidth", 0, "-1e400", "375", "100", 640, 480, kMsg5},
                      SizeCheckCase{"HugeHeight", 2, "500", "1e400", "100", 640, 480, kMsg4},
                      SizeCheckCase{"HugeRate", 3, "500", "375", "1e400", 640, 480, kMsg3},
                      SizeCheckCase{"HugeRateOnEmptyClient", 3, "500", "375", "1e400", 0, 0, kMsg3},
                      SizeCheckCase{"MinusHugeRate", 3, "500", "375", "-1e400", 640, 480, kMsg5},
                      SizeCheckCase{"HugeRateUnusedInWidthMode", 0, "500", "375", "1e400", 640, 480, kMsg8},
                      SizeCheckCase{"NoButtonSelected", kNoChoice, "500", "375", "100", 640, 480, kMsg5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orb
