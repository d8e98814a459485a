// The players' guide (docs/guide.md) lists every text the navigator line can show, in both its
// halves, with a meaning kept by hand beside each: a list item "colour 「text」" followed by its
// meaning on the same line, going on over lines indented under it. This test holds that list to
// the program's own texts: a text missing from the list, one the program no longer has, a changed
// byte, a wrong colour, a text without its meaning (a player who wonders what an idle remark
// means looks it up there too), or a line of the list that belongs to no text fails it. Further
// tests hold each half of packaging/README.txt to the sections a player expects, in their order
// (the installation before the use, what to do when nothing is shot after it), with the list of
// headings at its top naming exactly those sections, and keep every line of the README within
// the width Notepad shows without sideways scrolling.
//
// The README is packaging/README.txt, or the file named by ORB_README (Documents.h).
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "settings/Utf8.h"
#include "capture/NavigatorMessages.h"
#include "texts/Messages.h"
#include "Documents.h"

namespace orb {
namespace {

using documents::ReadGuide;
using documents::ReadReadme;

struct Text {
    std::string text;
    bool red;
    bool operator==(const Text&) const = default;
};
void PrintTo(const Text& t, std::ostream* os) { *os << (t.red ? "red " : "black ") << "「" << t.text << "」"; }

// A message as the list shows it: red for a problem, black for news.
Text Listed(const Message& message) { return {message.text, message.kind == MessageKind::Problem}; }

// The groups of the list, in the guide's order, each filled from the program's table of messages,
// with the colour each message carries there.
std::vector<std::vector<Text>> ProgramTexts() {
    std::vector<std::vector<Text>> groups(kMessageGroupCount);
    for (const NavigatorMessage& row : kNavigatorMessages)
        groups[static_cast<std::size_t>(row.group)].push_back(Listed(row.message));
    return groups;
}

// How one half of the guide writes its list.
struct Half {
    const char* name;
    std::string_view heading;    // the section's heading line
    std::string_view groupOpen;  // how a group's heading starts
    std::string_view black;      // how an item of a black text starts, before its 「
    std::string_view red;
    std::string_view meaningOpen;  // what closes the text and opens its meaning on the same line
};
void PrintTo(const Half& half, std::ostream* os) { *os << half.name; }

constexpr Half kJapanese{"Japanese", "### 下の一行に出る言葉", "#### ", "- 黒", "- 赤", "」："};
constexpr Half kEnglish{"English", "### The bottom line", "#### ", "- black ", "- red ", "」: "};
// The section ends at the next heading of its level or above; a meaning goes on over lines
// indented by two blanks.
constexpr std::string_view kNextSection = "### ";
constexpr std::string_view kNextHalf = "## ";
constexpr std::string_view kMeaningGoesOn = "  ";

struct Entry {
    Text text;
    int meanings = 0;  // meanings begun under the text (each may run over several lines)
    int lineNumber = 0;
};

struct ParsedList {
    bool found = false;
    std::vector<std::vector<Entry>> groups;
    std::vector<std::string> problems;  // lines the list cannot hold
};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// An item line: the colour, 「text」, then its meaning. The text runs to the first 」 that opens the
// meaning (a text may hold brackets of its own); `meaning` tells whether anything follows.
bool ReadEntry(std::string_view line, std::string_view colour, std::string_view meaningOpen, std::string& text,
               bool& meaning) {
    constexpr std::string_view open = "「";
    if (!StartsWith(line, colour)) return false;
    std::string_view rest = line.substr(colour.size());
    if (!StartsWith(rest, open)) return false;
    rest.remove_prefix(open.size());
    const std::size_t close = rest.find(meaningOpen);
    if (close == std::string_view::npos) return false;
    text = std::string(rest.substr(0, close));
    meaning = rest.find_first_not_of(' ', close + meaningOpen.size()) != std::string_view::npos;
    return true;
}

ParsedList ParseList(const std::string& guide, const Half& half) {
    ParsedList list;
    std::istringstream lines(guide);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!list.found) {
            list.found = line == half.heading;
            continue;
        }
        if (StartsWith(line, kNextSection) || StartsWith(line, kNextHalf)) break;
        if (line.empty()) continue;
        std::string text;
        bool meaning = false;
        if (StartsWith(line, half.groupOpen)) {
            list.groups.emplace_back();
        } else if (list.groups.empty()) {
            continue;  // the section's introduction
        } else if (ReadEntry(line, half.red, half.meaningOpen, text, meaning)) {
            list.groups.back().push_back({{text, true}, meaning ? 1 : 0, number});
        } else if (ReadEntry(line, half.black, half.meaningOpen, text, meaning)) {
            list.groups.back().push_back({{text, false}, meaning ? 1 : 0, number});
        } else if (StartsWith(line, kMeaningGoesOn) && !StartsWith(line, "  -") && !list.groups.back().empty() &&
                   list.groups.back().back().meanings > 0) {
            continue;  // the meaning goes on
        } else {
            list.problems.push_back("line " + std::to_string(number) +
                                    " is neither a group, a text nor a meaning: " + line);
        }
    }
    return list;
}

class NavigatorTextList : public ::testing::TestWithParam<Half> {};

TEST_P(NavigatorTextList, ListsEveryTextOfTheProgramOnceInItsGroupWithItsColour) {
    const Half& half = GetParam();
    const ParsedList list = ParseList(ReadGuide(), half);
    ASSERT_TRUE(list.found) << "no line \"" << half.heading << "\"";
    for (const std::string& problem : list.problems) ADD_FAILURE() << problem;

    const std::vector<std::vector<Text>> program = ProgramTexts();
    ASSERT_EQ(list.groups.size(), program.size()) << "groups: shots, settings check, game, profiles, remarks";

    std::set<std::string> seen;
    for (size_t g = 0; g < program.size(); ++g) {
        std::vector<Text> listed;
        for (const Entry& entry : list.groups[g]) {
            listed.push_back(entry.text);
            EXPECT_TRUE(seen.insert(entry.text.text).second) << "listed twice: 「" << entry.text.text << "」";
            EXPECT_EQ(entry.meanings, 1) << "line " << entry.lineNumber << ": 「" << entry.text.text
                                         << "」 needs its meaning after the text";
        }
        bool sameTexts = true;
        for (const Text& wanted : program[g]) {
            bool present = false;
            for (const Text& t : listed) present = present || t.text == wanted.text;
            EXPECT_TRUE(present) << "group " << g + 1 << " lacks the program's 「" << wanted.text << "」";
            sameTexts = sameTexts && present;
        }
        for (const Text& t : listed) {
            bool known = false;
            for (const Text& wanted : program[g]) known = known || t.text == wanted.text;
            EXPECT_TRUE(known) << "group " << g + 1 << " lists 「" << t.text << "」, which the program does not show";
            sameTexts = sameTexts && known;
        }
        // The same texts in the program's order (the settings check's order is the order it runs),
        // each in the colour the program shows it in.
        if (sameTexts) {
            EXPECT_EQ(listed, program[g]) << "group " << g + 1 << ": order or colour differs";
        }
    }
}

// The sections of each half, in their order: the headings, and how the list of headings at the
// half's top opens (the list follows on lines indented by two blanks, its names parted by
// `separator`, each the start of a heading).
struct Sections {
    const char* name;
    std::string_view marker;  // how a heading starts
    std::vector<std::string_view> headings;
    std::string_view listOpen;
    std::string_view separator;
};
void PrintTo(const Sections& sections, std::ostream* os) { *os << sections.name; }

const Sections kJapaneseSections{"Japanese",
                                 "■ ",
                                 {"概要", "ファイル構成", "インストール・更新・アンインストール", "使い方",
                                  "撮れないとき", "注意", "免責", "著作権・ライセンス", "更新履歴"},
                                 "このファイルの見出し",
                                 "／"};
const Sections kEnglishSections{
    "English",
    "* ",
    {"Overview", "Files", "Installing, updating, removing", "How to use it", "When nothing is shot", "Notes",
     "Disclaimer", "Copyright and licences", "Version history"},
    "Sections of this file",
    " / "};

// The headings and the list of headings of one half: the Japanese half ends where the English
// title begins.
struct HalfOutline {
    std::vector<std::string> headings;
    std::vector<std::string> listed;
};

HalfOutline ReadOutline(const std::string& readme, const Sections& sections) {
    const bool english = sections.marker == kEnglishSections.marker;
    HalfOutline outline;
    std::istringstream lines(readme);
    std::string line;
    bool inEnglish = false;
    bool inList = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The zip's copy carries the version number in place of the placeholder.
        if (StartsWith(line, "Orbelshutter ") && line.find(" (English)") != std::string::npos &&
            line.find("（") == std::string::npos)
            inEnglish = true;
        if (inEnglish != english) continue;
        if (inList && StartsWith(line, "  ")) {
            std::string_view rest = std::string_view(line).substr(2);
            for (std::size_t cut; (cut = rest.find(sections.separator)) != std::string_view::npos;) {
                if (cut > 0) outline.listed.emplace_back(rest.substr(0, cut));
                rest.remove_prefix(cut + sections.separator.size());
            }
            // A line may end in the separator without its trailing blank.
            std::string_view bare = sections.separator;
            while (StartsWith(bare, " ")) bare.remove_prefix(1);
            while (!bare.empty() && bare.back() == ' ') bare.remove_suffix(1);
            while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
            if (rest.size() >= bare.size() && rest.substr(rest.size() - bare.size()) == bare)
                rest.remove_suffix(bare.size());
            while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
            if (!rest.empty()) outline.listed.emplace_back(rest);
            continue;
        }
        inList = StartsWith(line, sections.listOpen);
        if (StartsWith(line, sections.marker)) outline.headings.push_back(line.substr(sections.marker.size()));
    }
    return outline;
}

class ReadmeSections : public ::testing::TestWithParam<Sections> {};

TEST_P(ReadmeSections, ComeInTheirOrderAndTheListAtTheTopNamesThemAll) {
    const Sections& sections = GetParam();
    const HalfOutline outline = ReadOutline(ReadReadme(), sections);
    EXPECT_EQ(outline.headings, std::vector<std::string>(sections.headings.begin(), sections.headings.end()));

    ASSERT_FALSE(outline.listed.empty()) << "no list of headings after \"" << sections.listOpen << "\"";
    std::vector<bool> named(outline.headings.size(), false);
    for (const std::string& name : outline.listed) {
        bool found = false;
        for (std::size_t h = 0; h < outline.headings.size(); ++h) {
            if (StartsWith(outline.headings[h], name)) {
                EXPECT_FALSE(named[h]) << "the list at the top names 「" << name << "」 twice";
                named[h] = found = true;
                break;
            }
        }
        EXPECT_TRUE(found) << "the list at the top names 「" << name << "」, which starts no heading";
    }
    for (std::size_t h = 0; h < named.size(); ++h)
        EXPECT_TRUE(named[h]) << "the list at the top does not name 「" << outline.headings[h] << "」";
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeSections, ::testing::Values(kJapaneseSections, kEnglishSections),
                         [](const ::testing::TestParamInfo<Sections>& info) { return std::string(info.param.name); });

// 100 half-width columns take about 800 pixels in Notepad's usual 12-point font at 96 DPI: a
// Notepad window on a screen 1280 pixels wide shows every line without sideways scrolling, and
// with word wrap on it breaks none of them.
// A character takes two columns unless it is ASCII or half-width katakana; a byte that is no
// UTF-8 counts as two, so that it cannot hide a long line.
int Columns(std::string_view line) {
    int columns = 0;
    for (std::size_t pos = 0; pos < line.size();) {
        bool valid = true;
        const char32_t c = DecodeUtf8At(line, pos, valid);
        columns += valid && (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 1 : 2;
    }
    return columns;
}

TEST(ReadmeWidth, CountsFullWidthCharactersTwice) {
    EXPECT_EQ(Columns("abc"), 3);
    EXPECT_EQ(Columns("赤「あ」"), 8);
    EXPECT_EQ(Columns("ｱｲｳ"), 3);  // half-width katakana
    EXPECT_EQ(Columns("×"), 2);
    EXPECT_EQ(Columns("\xFF"), 2);
}

TEST(ReadmeWidth, EveryLineFitsNotepadWithoutWrapping) {
    constexpr int kMaxColumns = 100;
    std::istringstream lines(ReadReadme());
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        EXPECT_LE(Columns(line), kMaxColumns) << "line " << number << ": " << line;
    }
    EXPECT_GT(number, 100) << "the README seems cut short";
}

INSTANTIATE_TEST_SUITE_P(Guide, NavigatorTextList, ::testing::Values(kJapanese, kEnglish),
                         [](const ::testing::TestParamInfo<Half>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orb
