// Facts the players' documents state that the program computes, held to the code that computes
// them: the example file names are what the naming code writes for their date, the size examples
// of 倍率指定 give the messages the settings check gives, and every list of the end screens names
// the screens of the table, in its order. A document that drifts from the program fails here.
// (What the documents say about Windows itself, and the behaviour of the tick in words, stay held
// only by reading.)
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "Documents.h"
#include "ImagingFakes.h"
#include "capture/CaptureParameters.h"
#include "capture/SettingsCheck.h"
#include "game/EndScreens.h"
#include "game/OutputChoices.h"
#include "imaging/FileNaming.h"

namespace orb {
namespace {

struct Document {
    const char* name;
    std::string (*read)();
    int fileNameExamples;  // how many example file names it gives at least
};
void PrintTo(const Document& document, std::ostream* os) { *os << document.name; }

const Document kReadmeTxt{"README_txt", documents::ReadReadme, 2};  // one per half
const Document kGuide{"guide", documents::ReadGuide, 2};
const Document kReadmeMd{"README_md", documents::ReadRepositoryReadme, 1};

class DocumentFacts : public ::testing::TestWithParam<Document> {};

// "TimeUp 26年12月12日 21時39分" and its kind, whatever the blanks: the reason, then the date and
// the time of the minute.
std::regex FileNameExample() {
    std::string reasons;
    for (const EndScreen& screen : kEndScreens) reasons += std::string(screen.reason) + "|";
    reasons += kManualReason;
    return std::regex("(" + reasons + ") *([0-9]{2})年([0-9]{2})月([0-9]{2})日 *([0-9]{2})時([0-9]{2})分");
}

TEST_P(DocumentFacts, FileNameExamplesAreWhatTheNamingCodeWrites) {
    const std::string text = GetParam().read();
    const std::regex example = FileNameExample();
    int found = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), example), end; it != end; ++it) {
        const std::smatch& m = *it;
        LocalTime when;
        when.year = 2000 + std::stoi(m[2].str());
        when.month = std::stoi(m[3].str());
        when.day = std::stoi(m[4].str());
        when.hour = std::stoi(m[5].str());
        when.minute = std::stoi(m[6].str());
        EXPECT_EQ(m[0].str(), MakeFileName("", m[1].str(), when)) << "the example as the program names that minute";
        ++found;
    }
    EXPECT_GE(found, GetParam().fileNameExamples) << "example file names given";
}

// The lists of the end screens: 「（TimeUp・GameSet・生存）」 in Japanese, "(TimeUp, GameSet, 生存)" in
// English. Each list that starts with the first screen must name the table's screens, in order.
struct ScreenList {
    std::string_view open;
    std::string_view separator;
    std::string_view close;
};
constexpr ScreenList kScreenLists[] = {{"（", "・", "）"}, {"(", ", ", ")"}};

TEST_P(DocumentFacts, EveryListOfTheEndScreensNamesTheTable) {
    const std::string text = GetParam().read();
    int found = 0;
    for (const ScreenList& list : kScreenLists) {
        std::string wanted(list.open);
        for (std::size_t i = 0; i < kEndScreens.size(); ++i) {
            if (i > 0) wanted += list.separator;
            wanted += kEndScreens[i].reason;
        }
        wanted += list.close;
        const std::string start = std::string(list.open) + kEndScreens[0].reason + std::string(list.separator);
        for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
            EXPECT_EQ(text.substr(at, wanted.size()), wanted) << "a list of the end screens";
            ++found;
        }
    }
    EXPECT_GE(found, 1) << "no list of the end screens";
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentFacts, ::testing::Values(kReadmeTxt, kGuide, kReadmeMd),
                         [](const ::testing::TestParamInfo<Document>& info) { return std::string(info.param.name); });

// The message the settings check gives for 倍率指定 at `rate` on a game of 640 x 480, with the
// other settings at their defaults.
std::string CheckMessageForScale(const std::string& rate) {
    CaptureSettings settings;
    for (std::size_t i = 0; i < kSizeModes.size(); ++i)
        if (kSizeModes[i].mode == SizeMode::Percentage) settings.optSize = static_cast<Choice>(i);
    settings.txtRate = rate;
    settings.txtDir = R"(C:\Shots)";
    fakes::FakeFileSystem files;
    files.AddFile("imgctl.dll", "MZ");
    files.AddDirectory(R"(C:\Shots)");
    fakes::FakeImageLibrary library{files};
    const SettingNumbers numbers = ReadSettingNumbers(settings);
    const OutputSize size = ComputeOutputSize(settings, numbers, 640, 480);
    const auto problem = CheckSettingsAndLoadLibrary(settings, numbers, size, 640, 480,
                                                     GetSavePath(settings.txtDir, "C:\\Tool"), files, library);
    return problem ? ProblemMessage(*problem).text : "(no problem)";
}

// The guide's examples of a scale on a 640 x 480 game, as each half words them: the message is
// the first 「…」 after the words.
struct ScaleExample {
    const char* words;
    const char* rate;
};
constexpr ScaleExample kScaleExamples[] = {
    {"倍率0.5", "0.5"},
    {"倍率0.7", "0.7"},
    {"scale of 0.5", "0.5"},
    {"scale of 0.7", "0.7"},
};

TEST(GuideScaleExamples, GiveTheMessagesTheCheckGives) {
    // The examples are two different messages; otherwise the test below could not tell them apart.
    ASSERT_NE(CheckMessageForScale("0.5"), CheckMessageForScale("0.7"));
    const std::string guide = documents::ReadGuide();
    for (const ScaleExample& example : kScaleExamples) {
        const std::size_t at = guide.find(example.words);
        ASSERT_NE(at, std::string::npos) << "the guide has no example \"" << example.words << "\"";
        const std::size_t open = guide.find("「", at);
        const std::size_t close = guide.find("」", open);
        ASSERT_NE(close, std::string::npos);
        const std::string said = guide.substr(open + 3, close - open - 3);
        EXPECT_EQ(said, CheckMessageForScale(example.rate)) << "\"" << example.words << "\" on a 640 x 480 game";
    }
}

}  // namespace
}  // namespace orb
