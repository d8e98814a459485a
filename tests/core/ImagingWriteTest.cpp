// File naming and the writing procedure, against a fake image library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "ImagingFakes.h"
#include "imaging/FileNaming.h"
#include "imaging/ImageWriter.h"
#include "capture/CaptureParameters.h"

namespace orb {
namespace {

using fakes::FakeFileSystem;
using fakes::FakeImageLibrary;
using fakes::FakeSurface;
using testing::ElementsAre;
using testing::ElementsAreArray;

TEST(MakeFileNameTest, AppendsTheMinuteStamp) {
    struct Case {
        const char* savePath;
        const char* reason;
        LocalTime now;
        const char* expected;
    };
    const Case cases[] = {
        {"D:\\shots\\", "TimeUp", {2007, 3, 23, 14, 39, 5}, "D:\\shots\\TimeUp 07年03月23日 14時39分"},
        {"C:\\Games\\", "手動保存", {2010, 1, 1, 9, 5, 59}, "C:\\Games\\手動保存 10年01月01日 09時05分"},
        {"C:\\", "生存", {2000, 12, 31, 23, 59, 0}, "C:\\生存 00年12月31日 23時59分"},
        {"E:\\o\\", "GameSet", {2099, 10, 9, 0, 0, 0}, "E:\\o\\GameSet 99年10月09日 00時00分"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeFileName(c.savePath, c.reason, c.now), c.expected);
}

class WriteTest : public testing::Test {
protected:
    FakeSurface picBuf{500, 375};
    FakeFileSystem files;
    FakeImageLibrary library{files};
    ImageWriter writer{library, files};
    CaptureSettings settings;

    // The plan the tick makes of the settings; the size is not the writer's concern.
    ShotPlan Plan() const { return MakeShotPlan(settings, ReadSettingNumbers(settings), OutputSize{}); }
    bool Write(const std::string& fileName) { return writer.WriteImageFile(&picBuf, fileName, Plan()); }
    const std::string name = "C:\\shots\\TimeUp 07年03月23日 14時39分";
};

TEST_F(WriteTest, PngWritesOnceAndFreesTheBitmap) {
    settings.optFile = 0;
    EXPECT_TRUE(Write(name));
    EXPECT_THAT(library.dibRects, ElementsAre(PixelRect{0, 0, 500, 375}));
    EXPECT_THAT(library.writes, ElementsAre(FakeImageLibrary::Write{name + ".png", 42, FakeImageLibrary::kPng}));
    EXPECT_THAT(library.deleted, ElementsAre(42));
}

struct QualityCase {
    const char* text;
    int quality;
};

class JpegAtQuality : public WriteTest, public testing::WithParamInterface<QualityCase> {};

TEST_P(JpegAtQuality, WritesOnceAtTheQualityOfTheText) {
    settings.optFile = 1;
    settings.txtQuality = GetParam().text;
    settings.txtFileSize = "0";  // not used by this format
    EXPECT_TRUE(Write(name));
    EXPECT_THAT(library.writes, ElementsAre(FakeImageLibrary::Write{name + ".jpg", 42, GetParam().quality}));
    EXPECT_THAT(library.deleted, ElementsAre(42));
}

// Out-of-range qualities go to the library as they are; it clamps them.
INSTANTIATE_TEST_SUITE_P(Texts, JpegAtQuality,
                         testing::Values(QualityCase{"75", 75}, QualityCase{"33.5", 34}, QualityCase{"80.5", 80},
                                         QualityCase{"9 0", 90}, QualityCase{"abc", 0}, QualityCase{"250", 250}));

struct SearchCase {
    const char* name;
    const char* limit;
    std::function<std::uint64_t(int)> length;
    std::vector<int> qualities;  // the qualities written, in order
};

// 2000 bytes per quality step: 200000 at 100, 120000 at 60, 20000 at 10.
std::uint64_t Linear(int quality) { return static_cast<std::uint64_t>(quality) * 2000; }

class JpegUnderSize : public WriteTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(JpegUnderSize, SearchesDownToTheFirstQualityThatFits) {
    const SearchCase& c = GetParam();
    settings.optFile = 2;
    settings.txtFileSize = c.limit;
    library.jpegLength = c.length;
    EXPECT_TRUE(Write(name));
    EXPECT_EQ(library.Qualities(), c.qualities);
    for (const auto& write : library.writes) {
        EXPECT_EQ(write.fileName, name + ".jpg");
        EXPECT_EQ(write.dib, 42);
    }
    EXPECT_THAT(library.deleted, ElementsAre(42));
    EXPECT_EQ(files.FileLength(name + ".jpg"), c.length(c.qualities.back()));
}

// A library that runs the search itself gets one call with the limit, writes once, and leaves
// the file the loop leaves.
TEST_P(JpegUnderSize, ALibraryThatSearchesWritesOnlyTheChosenQuality) {
    const SearchCase& c = GetParam();
    settings.optFile = 2;
    settings.txtFileSize = c.limit;
    library.jpegLength = c.length;
    library.searchesSize = true;
    EXPECT_TRUE(Write(name));
    EXPECT_EQ(library.searchLimits.size(), 1u);
    EXPECT_THAT(library.writes, ElementsAre(FakeImageLibrary::Write{name + ".jpg", 42, c.qualities.back()}));
    EXPECT_THAT(library.deleted, ElementsAre(42));
    EXPECT_EQ(files.FileLength(name + ".jpg"), c.length(c.qualities.back()));
}

const std::vector<int> kAllTen{100, 90, 80, 70, 60, 50, 40, 30, 20, 10};

INSTANTIATE_TEST_SUITE_P(
    Limits, JpegUnderSize,
    testing::Values(SearchCase{"FitsAt100", "100", [](int) { return std::uint64_t{90000}; }, {100}},
                    SearchCase{"FitsAt60", "120", [](int q) { return Linear(q) - 1; }, {100, 90, 80, 70, 60}},
                    SearchCase{"ExactlyTheLimitFits", "120", Linear, {100, 90, 80, 70, 60}},
                    SearchCase{"OneByteOverDoesNot", "119.999", Linear, {100, 90, 80, 70, 60, 50}},
                    SearchCase{"FractionalKilobytes", "12.5", [](int) { return std::uint64_t{12500}; }, {100}},
                    SearchCase{"NeverFits", "1", Linear, kAllTen}, SearchCase{"LimitZero", "0", Linear, kAllTen},
                    SearchCase{"LimitNotANumber", "abc", Linear, kAllTen},
                    SearchCase{"NegativeLimit", "-5", [](int) { return std::uint64_t{0}; }, kAllTen},
                    SearchCase{"InfiniteLimit", "1e400", Linear, {100}},
                    SearchCase{"NegativeInfiniteLimit", "-1e400", [](int) { return std::uint64_t{0}; }, kAllTen},
                    SearchCase{"SpacesInTheLimit", "1 00", [](int q) { return Linear(q) / 2; }, {100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriteTest, AFailedJpegWriteStopsTheSearchAndFails) {
    settings.optFile = 2;
    settings.txtFileSize = "1";
    library.jpegLength = Linear;
    library.failAtQuality = 80;
    EXPECT_FALSE(Write(name));
    EXPECT_THAT(library.Qualities(), ElementsAre(100, 90, 80));
    EXPECT_THAT(library.deleted, ElementsAre(42));
}

// The disk fills before the chosen attempt is written: the loop would already have replaced the
// earlier shot of the minute with its quality-100 file; the search leaves it as it was.
TEST_F(WriteTest, AFailedSearchLeavesTheEarlierFile) {
    settings.optFile = 2;
    settings.txtFileSize = "120";
    library.jpegLength = Linear;
    library.searchesSize = true;
    library.failAtQuality = 60;
    files.AddFile(name + ".jpg", "earlier shot");
    EXPECT_FALSE(Write(name));
    EXPECT_EQ(files.ReadWholeFile(name + ".jpg"), "earlier shot");
    EXPECT_THAT(library.Qualities(), ElementsAre(60));
    EXPECT_THAT(library.deleted, ElementsAre(42));
}

TEST_F(WriteTest, WithoutABitmapTheSearchFails) {
    FakeSurface empty;
    ImageWriter emptyWriter(library, files);
    library.searchesSize = true;
    settings.optFile = 2;
    EXPECT_FALSE(emptyWriter.WriteImageFile(&empty, name, Plan()));
    EXPECT_TRUE(library.writes.empty());
    EXPECT_THAT(library.deleted, ElementsAre(0));
}

TEST_F(WriteTest, AFileThatCannotBeMeasuredIsTakenAsTooLarge) {
    settings.optFile = 2;
    settings.txtFileSize = "100000";
    library.createFiles = false;
    EXPECT_TRUE(Write(name));
    EXPECT_EQ(library.Qualities(), kAllTen);
}

TEST_F(WriteTest, FailedWritesOfEachFormatGiveFalse) {
    settings.optFile = 0;
    library.failPng = true;
    EXPECT_FALSE(Write(name));
    settings.optFile = 1;
    library.failAtQuality = 75;
    EXPECT_FALSE(Write(name));
    EXPECT_THAT(library.deleted, ElementsAre(42, 42));
}

TEST_F(WriteTest, WithoutAFrameNothingIsWritten) {
    EXPECT_FALSE(writer.WriteImageFile(nullptr, name, Plan()));
    EXPECT_TRUE(library.dibRects.empty());
    EXPECT_TRUE(library.writes.empty());
}

TEST_F(WriteTest, NoFormatSelectedWritesNothing) {
    for (Choice choice : {kNoChoice, Choice{3}}) {
        settings.optFile = choice;
        EXPECT_FALSE(Write(name));
    }
    EXPECT_TRUE(library.writes.empty());
    EXPECT_THAT(library.deleted, ElementsAre(42, 42));
}

TEST_F(WriteTest, WithoutABitmapTheWritesFailAndTheZeroHandleIsStillGivenBack) {
    FakeSurface empty;
    ImageWriter emptyWriter(library, files);
    for (Choice format : {Choice{0}, Choice{1}, Choice{2}}) {
        settings.optFile = format;
        EXPECT_FALSE(emptyWriter.WriteImageFile(&empty, name, Plan()));
    }
    EXPECT_THAT(library.dibRects, ElementsAreArray(std::vector<PixelRect>(3, PixelRect{0, 0, 0, 0})));
    // The size search stops at its first failed write.
    EXPECT_THAT(library.Qualities(), ElementsAre(FakeImageLibrary::kPng, 75, 100));
    EXPECT_THAT(library.deleted, ElementsAre(0, 0, 0));
}

}  // namespace
}  // namespace orb
