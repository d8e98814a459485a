// Profile files: the exact bytes written, reading them back, broken files, encodings, the list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "EndScreenNames.h"
#include "EveryFieldChanged.h"
#include "Fakes.h"
#include "settings/Profile.h"
#include "settings/ProfileList.h"
#include "settings/SettingsFields.h"
#include "texts/Messages.h"

namespace orb {
namespace {

using ::testing::ElementsAre;

// ISO 8859-1 as the "ANSI" code page: one byte per character up to U+00FF, nothing beyond.
// Small enough to be obviously right, and different from UTF-8 so that every test sees which
// encoding a file was written in.
class Latin1CodePage : public ICodePage {
public:
    // Counts every Utf8ToAnsi call, the way toUtf8Calls counts AnsiToUtf8 calls, so tests can
    // check which conversion a decode used.
    int toAnsiCalls = 0;
    int toUtf8Calls = 0;

    // Returns nullopt as soon as one character needs more than one byte, which is how
    // EncodeProfile learns that a text does not fit the code page.
    std::optional<std::string> Utf8ToAnsi(std::string_view utf8) override {
        ++toAnsiCalls;
        std::string out;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
                // A two-byte sequence keeps the low two bits of the lead byte as the top bits. For
                // example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, the single byte that
                // RepresentableTextIsWrittenInTheCodePage expects for "é".
                out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
            } else {
                return std::nullopt;
            }
        }
        return out;
    }
    std::string AnsiToUtf8(std::string_view ansi) override {
        ++toUtf8Calls;
        std::string out;
        for (char ch : ansi) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x80) {
                out += ch;
            } else {
                // This is the reverse of the packing in Utf8ToAnsi. For example, 0xE9 gives 0xC0 |
                // 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }
    bool AnsiIsUtf8() const override { return false; }
    // Decoding consults the older code page only when AnsiIsUtf8 returns true, so reaching this
    // method fails the test.
    std::string LegacyAnsiToUtf8(std::string_view) override {
        ADD_FAILURE() << "the ANSI code page is not UTF-8: no older one is asked for";
        return {};
    }
};

// Windows with its ANSI code page switched to UTF-8 (the beta option for worldwide language
// support): ANSI text is UTF-8, and before the switch it was ISO 8859-1 (as Latin1CodePage).
class Utf8AnsiCodePage : public ICodePage {
public:
    // Counts how often the decoder fell back to the older code page. The tests below expect 1 for
    // a file written before the switch and 0 for UTF-8 files.
    int legacyCalls = 0;
    // Every text fits a UTF-8 code page, so encoding under it never needs the byte-order mark.
    std::optional<std::string> Utf8ToAnsi(std::string_view utf8) override { return std::string(utf8); }
    std::string AnsiToUtf8(std::string_view ansi) override { return std::string(ansi); }
    bool AnsiIsUtf8() const override { return true; }
    std::string LegacyAnsiToUtf8(std::string_view ansi) override {
        ++legacyCalls;
        // Delegates to a private Latin1CodePage, so bytes written before the switch decode exactly
        // as Latin1CodePage would have read them.
        return m_legacy.AnsiToUtf8(ansi);
    }

private:
    Latin1CodePage m_legacy;
};

// The 21-line file that default settings must produce, byte for byte. Every line ends in CRLF,
// texts are quoted and numbers are bare. The broken-file and reading tests below derive their
// inputs from it by editing single lines.
constexpr char kDefaultFile[] =
    "\"Orbelshutter104\"\r\n"
    "1\r\n1\r\n1\r\n0\r\n"
    "\"C\"\r\n"
    "0\r\n"
    "\"500\"\r\n\"375\"\r\n\"100\"\r\n"
    "2\r\n"
    "\"75\"\r\n\"100\"\r\n"
    "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
    "\"\"\r\n";

// Splits at each CRLF and drops the separator. Callers pass text whose every line ends in CRLF, as
// kDefaultFile and FormatProfile's output do, so kDefaultFile gives 21 entries and lines[20] is
// the directory.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// This is the inverse of Lines. It appends lineEnd after every line, including the last, and the
// LF and CR tests use lineEnd to swap the line end.
std::string Join(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    return text;
}

TEST(ProfileFormat, DefaultSettingsGiveTheExactFile) {
    Latin1CodePage codePage;
    // Under Latin1CodePage the default texts are all ASCII, so EncodeProfile adds no mark and no
    // conversion changes the bytes. The result must equal the plain FormatProfile text.
    EXPECT_EQ(FormatProfile(CaptureSettings{}), kDefaultFile);
    EXPECT_EQ(EncodeProfile(CaptureSettings{}, codePage), kDefaultFile);
}

TEST(ProfileFormat, EveryFieldSitsOnItsLine) {
    // The expected list has the same 21 positions as kDefaultFile. The last entry is kept as UTF-8
    // because FormatProfile only formats and does not encode.
    EXPECT_THAT(Lines(FormatProfile(orb::testing::EveryFieldChanged())),
                ElementsAre("\"Orbelshutter104\"", "0", "2", "0", "1", "\"Q\"", "2", "\"640\"", "\"480\"", "\"50\"",
                            "0", "\"90\"", "\"250\"", "1", "2", "1", "1", "2", "2", "1", "\"D:\\スクショ, 2007\""));
}

// The record the profile tests share changes every field, so that none is missed.
TEST(ProfileFormat, TheSharedRecordChangesEveryField) {
    const CaptureSettings changed = orb::testing::EveryFieldChanged();
    const CaptureSettings defaults;
    // Walks the shared field table, so a field added there without being changed in
    // EveryFieldChanged fails here under its own name.
    for (const SettingField& field : kSettingFields) {
        if (field.kind == FieldKind::Text) {
            EXPECT_NE(FieldText(changed, field), FieldText(defaults, field)) << field.name;
        } else {
            EXPECT_NE(FieldNumber(changed, field), FieldNumber(defaults, field)) << field.name;
        }
    }
}

TEST(ProfileFormat, NegativeNumbersCarryAMinus) {
    CaptureSettings s;
    s.optSize = kNoChoice;
    // Index 6 is the seventh line, the size mode. kNoChoice must be written as "-1" with its sign.
    EXPECT_EQ(Lines(FormatProfile(s))[6], "-1");
}

// Round trips: every field, through the bytes and back.
struct RoundTripCase {
    const char* name;
    std::function<void(CaptureSettings&)> change;
    // Prints only the case name, so gtest failure messages name the case instead of dumping the
    // std::function.
    friend std::ostream& operator<<(std::ostream& os, const RoundTripCase& c) { return os << c.name; }
};

class ProfileRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ProfileRoundTrip, ReadsBackWhatWasWritten) {
    CaptureSettings s;
    // Each case starts from default settings and changes only what its lambda touches, so a
    // failure points at that field.
    GetParam().change(s);
    Latin1CodePage codePage;
    // Encodes and decodes with the same code page object. Any text Latin-1 cannot hold goes
    // through the UTF-8 path with a mark.
    const ParsedProfile parsed = DecodeProfile(EncodeProfile(s, codePage), codePage);
    ASSERT_EQ(parsed.status, ProfileStatus::Valid);
    EXPECT_EQ(parsed.settings, s);
}

TEST_P(ProfileRoundTrip, SavesAndLoadsThroughTheFileSystem) {
    CaptureSettings s;
    GetParam().change(s);
    fakes::FakeFileSystem files;
    Latin1CodePage codePage;
    // The name gets ".orb" appended. The question callback always answers yes, so an existing file
    // can never block the save.
    ASSERT_EQ(SaveProfileFile("ｐｒｏｆｉｌｅ１", s, files, codePage, [] { return true; }), SaveOutcome::Saved);
    const LoadResult loaded = LoadProfileFile("ｐｒｏｆｉｌｅ１", files, codePage);
    ASSERT_EQ(loaded.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(loaded.settings, s);
}

// Profiles under a UTF-8 ANSI code page: one written before the switch, in the older code page and
// without a byte-order mark, is not valid UTF-8 and is read in the older code page; one written
// after it (UTF-8, no mark) and one with the mark are read as UTF-8.
TEST(ProfileUnderUtf8CodePage, AFileWrittenBeforeTheSwitchIsReadInTheOlderCodePage) {
    CaptureSettings s;
    s.txtDir = "C:\\Bilder\\Übersicht";
    s.txtQuality = "90";
    Latin1CodePage before;
    const std::string bytes = EncodeProfile(s, before);
    // "Ü" takes the single-byte branch of Utf8ToAnsi: C3 9C becomes (3 << 6) | 0x1C = 0xDC.
    // Finding that byte proves the file is Latin-1 rather than UTF-8.
    ASSERT_NE(bytes.find("\xDC"), std::string::npos) << "written in ISO 8859-1, no mark";

    Utf8AnsiCodePage after;
    const ParsedProfile parsed = DecodeProfile(bytes, after);
    ASSERT_EQ(parsed.status, ProfileStatus::Valid);
    EXPECT_EQ(parsed.settings, s);
    // Exactly one fallback call means the decoder converts the unmarked, non-UTF-8 bytes in one
    // pass, not line by line.
    EXPECT_EQ(after.legacyCalls, 1);

    // Through the file system, as 読込 reads it.
    fakes::FakeFileSystem files;
    files.AddFile("old.orb", bytes);
    // LoadProfileFile is given the bare name "old" and must find "old.orb" itself.
    const LoadResult loaded = LoadProfileFile("old", files, after);
    ASSERT_EQ(loaded.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(loaded.settings.txtDir, s.txtDir);
}

TEST(ProfileUnderUtf8CodePage, AFileWrittenAfterTheSwitchIsReadAsUtf8) {
    CaptureSettings s;
    s.txtDir = "C:\\ゲーム\\スクショ";
    Utf8AnsiCodePage codePage;
    const std::string bytes = EncodeProfile(s, codePage);
    // rfind with position 0 can only match at the start, so npos means the bytes do not begin with
    // the mark.
    ASSERT_EQ(bytes.rfind(kUtf8Bom, 0), std::string::npos) << "UTF-8 is the ANSI code page: no mark";
    const ParsedProfile parsed = DecodeProfile(bytes, codePage);
    ASSERT_EQ(parsed.status, ProfileStatus::Valid);
    EXPECT_EQ(parsed.settings, s);
    // Valid UTF-8 without a mark under a UTF-8 code page is read directly, with no fallback.
    EXPECT_EQ(codePage.legacyCalls, 0);

    // With the mark, as a profile is written where the older code page cannot hold its texts.
    Latin1CodePage before;
    // Latin-1 cannot hold the Japanese directory, so the encoder switches to UTF-8 and prepends
    // the mark.
    const std::string marked = EncodeProfile(s, before);
    ASSERT_EQ(marked.rfind(kUtf8Bom, 0), 0u);
    EXPECT_EQ(DecodeProfile(marked, codePage).settings, s);
    // The marked file is read as UTF-8 before the code page is consulted, so the fallback count
    // stays at zero.
    EXPECT_EQ(codePage.legacyCalls, 0);
}

// One entry per round-trip case. The names become test names through the lambda in
// INSTANTIATE_TEST_SUITE_P, so each must be a valid identifier.
const RoundTripCase kRoundTrips[] = {
    {"Defaults", [](CaptureSettings&) {}},
    {"EmptyTexts",
     [](CaptureSettings& s) { s.txtWidth = s.txtHeight = s.txtRate = s.txtQuality = s.txtFileSize = s.txtDir = ""; }},
    {"JapaneseTexts",
     [](CaptureSettings& s) {
         s.txtDir = "C:\\ゲーム\\スクショ";
         s.txtWidth = "５００";
         s.txtQuality = "高め";
     }},
    {"Latin1Text", [](CaptureSettings& s) { s.txtDir = "C:\\Café"; }},
    {"CommaInDir", [](CaptureSettings& s) { s.txtDir = "D:\\a,b , c"; }},
    {"BlanksInsideQuotes", [](CaptureSettings& s) { s.txtWidth = "  500 "; }},
    {"CheckStateTwoEverywhere",
     [](CaptureSettings& s) {
         // SetEveryEndScreen covers the end-screen check boxes that chkKey, chkMosaic2 and
         // chkMosaic do not, so together these assignments set every check state.
         testing::SetEveryEndScreen(s, 2);
         s.chkKey = s.chkMosaic2 = 2;
         s.chkMosaic = {2, 2, 2, 2, 2, 2};
     }},
    {"AllChecked",
     [](CaptureSettings& s) {
         s.chkKey = s.chkMosaic2 = 1;
         s.chkMosaic = {1, 1, 1, 1, 1, 1};
     }},
    {"AllUnchecked", [](CaptureSettings& s) { testing::SetEveryEndScreen(s, 0); }},
    {"HotkeyA", [](CaptureSettings& s) { s.cmbKey = "A"; }},
    {"HotkeyZ", [](CaptureSettings& s) { s.cmbKey = "Z"; }},
    {"SizeMode0", [](CaptureSettings& s) { s.optSize = 0; }},
    {"SizeMode1", [](CaptureSettings& s) { s.optSize = 1; }},
    {"SizeMode2", [](CaptureSettings& s) { s.optSize = 2; }},
    {"SizeMode3", [](CaptureSettings& s) { s.optSize = 3; }},
    {"FileFormat0", [](CaptureSettings& s) { s.optFile = 0; }},
    {"FileFormat1", [](CaptureSettings& s) { s.optFile = 1; }},
    {"FileFormat2", [](CaptureSettings& s) { s.optFile = 2; }},
    {"OneMosaicEach", [](CaptureSettings& s) { s.chkMosaic = {0, 1, 0, 2, 1, 0}; }},
};

// The name generator returns the case's name field, so failures read as
// Fields/ProfileRoundTrip.ReadsBackWhatWasWritten/CommaInDir and so on.
INSTANTIATE_TEST_SUITE_P(Fields, ProfileRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// Files that are not profiles of this version are ignored without a word.
class NotAProfile : public ::testing::TestWithParam<std::string> {};

TEST_P(NotAProfile, IsIgnored) {
    Latin1CodePage codePage;
    // NotAProfile is a separate status from Broken. Loading maps it to a silent outcome, while
    // Broken shows a message.
    EXPECT_EQ(DecodeProfile(GetParam(), codePage).status, ProfileStatus::NotAProfile);
}

// Replaces only the magic line of the default file, so every other line stays valid and the magic
// alone decides the status.
std::string WithFirstLine(const std::string& first) {
    std::vector<std::string> lines = Lines(kDefaultFile);
    lines[0] = first;
    return Join(lines);
}

// Rejected cases include another version, wrong case, a blank inside the quotes, an extra digit,
// text after the closing quote, an empty first line, an empty file and a lone CRLF. Two more are
// an old magic behind a mark, and a doubled mark, because only one mark is stripped.
INSTANTIATE_TEST_SUITE_P(Magic, NotAProfile,
                         ::testing::Values(WithFirstLine("\"Orbelshutter103\""), WithFirstLine("\"orbelshutter104\""),
                                           WithFirstLine("\"Orbelshutter104 \""), WithFirstLine("\"Orbelshutter1040\""),
                                           WithFirstLine("\"Orbelshutter104\"x"), WithFirstLine(""), std::string(),
                                           std::string("\r\n"),
                                           std::string(kUtf8Bom) + WithFirstLine("\"Orbelshutter103\""),
                                           std::string(kUtf8Bom) + kUtf8Bom + kDefaultFile));

TEST(ProfileMagic, BlanksAroundTheQuotedMagicAreAllowed) {
    Latin1CodePage codePage;
    // Blanks outside the quotes are dropped before the magic is compared, so leading spaces and a
    // trailing tab and space still give Valid.
    EXPECT_EQ(DecodeProfile(WithFirstLine("  \"Orbelshutter104\"\t "), codePage).status, ProfileStatus::Valid);
}

// Broken files: the magic is there, but some item is not. Nothing may be applied.
struct BrokenCase {
    const char* name;
    int line;          // 1-based line to replace, or the number of lines to keep when `cut`
    const char* text;  // the replacement line
    bool cut = false;
    friend std::ostream& operator<<(std::ostream& os, const BrokenCase& c) { return os << c.name; }
};

class BrokenProfile : public ::testing::TestWithParam<BrokenCase> {
protected:
    // Builds the broken file from kDefaultFile. A cut keeps the first `line` lines; otherwise the
    // 1-based line is replaced and every other line stays intact.
    std::string File() const {
        std::vector<std::string> lines = Lines(kDefaultFile);
        if (GetParam().cut) {
            lines.resize(static_cast<std::size_t>(GetParam().line));
        } else {
            // The case's line is 1-based while the vector is 0-based, hence the minus one.
            lines[static_cast<std::size_t>(GetParam().line) - 1] = GetParam().text;
        }
        return Join(lines);
    }
    int ExpectedLine() const { return GetParam().cut ? GetParam().line + 1 : GetParam().line; }
};

TEST_P(BrokenProfile, IsReportedAtItsLine) {
    Latin1CodePage codePage;
    const ParsedProfile parsed = DecodeProfile(File(), codePage);
    EXPECT_EQ(parsed.status, ProfileStatus::Broken);
    EXPECT_EQ(parsed.brokenLine, ExpectedLine());
}

TEST_P(BrokenProfile, LoadsNothingAndSaysSo) {
    fakes::FakeFileSystem files;
    // The file is stored under its full name with ".orb", and the load below uses the bare name.
    files.AddFile("broken.orb", File());
    Latin1CodePage codePage;
    const LoadResult result = LoadProfileFile("broken", files, codePage);
    EXPECT_EQ(result.outcome, LoadOutcome::Broken);
    // Broken is the load outcome that maps to a message, unlike NotAProfile, NoFile and NoName.
    EXPECT_EQ(ProfileMessage(result.outcome), msg::kProfileBroken);
}

// Line numbers follow kDefaultFile: 2 to 5 are check states, 6 is the hotkey, 7 the size mode, 8
// to 10 quoted texts, 11 the file format, 14 to 19 the mosaic checks, 20 the thorough flag and 21
// the directory.
const BrokenCase kBrokenCases[] = {
    {"OnlyTheMagic", 1, "", true},
    {"CutAfterLine2", 2, "", true},
    {"CutAfterHotkey", 6, "", true},
    {"CutAfterLine11", 11, "", true},
    {"CutBeforeDir", 20, "", true},
    {"CheckNotANumber", 2, "x"},
    {"CheckEmpty", 3, ""},
    {"CheckThree", 4, "3"},
    {"CheckMinusOne", 5, "-1"},
    {"CheckWithFraction", 2, "1.0"},
    {"CheckTwoItems", 2, "1,1"},
    {"HotkeyTwoLetters", 6, "\"AB\""},
    {"HotkeyLowerCase", 6, "\"a\""},
    {"HotkeyEmpty", 6, "\"\""},
    {"HotkeyDigit", 6, "\"1\""},
    {"HotkeyFullWidth", 6, "\"Ｃ\""},
    {"SizeModeOutOfInt16", 7, "70000"},
    {"SizeModeFour", 7, "4"},
    {"SizeModeMinusOne", 7, "-1"},
    {"SizeModeNotANumber", 7, "x"},
    {"WidthEmbeddedQuote", 8, "\"50\"0\""},
    {"WidthNoClosingQuote", 8, "\"500"},
    {"WidthQuoteInsideUnquoted", 8, "5\"00"},
    {"RateTwoItems", 10, "\"100\",\"50\""},
    {"FileFormatThree", 11, "3"},
    {"FileFormatMinusOne", 11, "-1"},
    {"FileFormatHuge", 11, "99999999999999999999"},
    {"MosaicThree", 14, "3"},
    {"LastMosaicThree", 19, "3"},
    {"ThoroughNotANumber", 20, "yes"},
    {"DirNoClosingQuote", 21, "\"C:\\shots"},
    {"DirStrayAfterQuote", 21, "\"C:\\\"shots\""},
};

INSTANTIATE_TEST_SUITE_P(Items, BrokenProfile, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reading rule of one item.
struct ItemCase {
    const char* line;
    std::optional<std::string> item;
    friend std::ostream& operator<<(std::ostream& os, const ItemCase& c) { return os << '[' << c.line << ']'; }
};

class ProfileItem : public ::testing::TestWithParam<ItemCase> {};

// ReadProfileItem returns the text of one item without its quotes, or nullopt when the line does
// not hold exactly one well-formed item.
TEST_P(ProfileItem, FollowsTheReadingRule) { EXPECT_EQ(ReadProfileItem(GetParam().line), GetParam().item); }

// Blanks outside quotes are dropped while blanks inside are kept, and an unquoted item loses its
// trailing blanks. A comma is allowed only inside quotes. A quote inside an unquoted item, a
// missing closing quote, or anything after the closing quote gives nullopt.
INSTANTIATE_TEST_SUITE_P(Blanks, ProfileItem,
                         ::testing::Values(ItemCase{"\"a b\"", "a b"}, ItemCase{"   \"  a b  \"", "  a b  "},
                                           ItemCase{"\t\"x\"", "x"}, ItemCase{"\"x\"  \t", "x"},
                                           ItemCase{"  12  ", "12"}, ItemCase{"\t-3\t", "-3"}, ItemCase{"a b ", "a b"},
                                           ItemCase{"", ""}, ItemCase{"   ", ""}, ItemCase{"\"\"", ""},
                                           ItemCase{"\"a,b\"", "a,b"}, ItemCase{"\"x\" y", std::nullopt},
                                           ItemCase{"\"x\"\"", std::nullopt}, ItemCase{"\"x", std::nullopt},
                                           ItemCase{"1,2", std::nullopt}, ItemCase{"1,", std::nullopt},
                                           ItemCase{"a\"b", std::nullopt}));

struct NumberCase {
    const char* item;
    std::optional<std::int16_t> number;
    friend std::ostream& operator<<(std::ostream& os, const NumberCase& c) { return os << '[' << c.item << ']'; }
};

class ProfileNumber : public ::testing::TestWithParam<NumberCase> {};

// The result is an int16_t, so anything outside -32768..32767 gives nullopt rather than wrapping.
TEST_P(ProfileNumber, IsA16BitInteger) { EXPECT_EQ(ReadProfileNumber(GetParam().item), GetParam().number); }

// A leading plus sign and leading zeros are accepted. A bare sign, trailing characters, inner
// blanks, fractions and exponents are rejected, so "1e2" is not read as 100.
INSTANTIATE_TEST_SUITE_P(Values, ProfileNumber,
                         ::testing::Values(NumberCase{"0", 0}, NumberCase{"1", 1}, NumberCase{"-1", -1},
                                           NumberCase{"+2", 2}, NumberCase{"007", 7}, NumberCase{"32767", 32767},
                                           NumberCase{"-32768", -32768}, NumberCase{"32768", std::nullopt},
                                           NumberCase{"-32769", std::nullopt}, NumberCase{"70000", std::nullopt},
                                           NumberCase{"", std::nullopt}, NumberCase{"-", std::nullopt},
                                           NumberCase{"x", std::nullopt}, NumberCase{"1x", std::nullopt},
                                           NumberCase{"1 2", std::nullopt}, NumberCase{"1.5", std::nullopt},
                                           NumberCase{"1e2", std::nullopt}));

TEST(ProfileRead, BlanksAroundItemsAreDropped) {
    std::vector<std::string> lines = Lines(kDefaultFile);
    lines[1] = "  0 ";         // chkTimeUp
    lines[5] = "\t\"Q\"  ";    // cmbKey
    lines[6] = " 3\t";         // optSize
    lines[7] = "  \" 640 \"";  // txtWidth keeps the blanks inside its quotes
    lines[8] = "480  ";        // txtHeight unquoted: trailing blanks dropped
    Latin1CodePage codePage;
    // Each replaced line keeps the blanks the item rule allows, so the file must stay Valid rather
    // than Broken.
    const ParsedProfile parsed = DecodeProfile(Join(lines), codePage);
    ASSERT_EQ(parsed.status, ProfileStatus::Valid);
    EXPECT_EQ(parsed.settings.chkTimeUp, 0);
    EXPECT_EQ(parsed.settings.cmbKey, "Q");
    EXPECT_EQ(parsed.settings.optSize, 3);
    EXPECT_EQ(parsed.settings.txtWidth, " 640 ");
    EXPECT_EQ(parsed.settings.txtHeight, "480");
}

TEST(ProfileRead, AcceptsLfAndCrLineEndsAndNoFinalLineEnd) {
    CaptureSettings s;
    s.txtDir = "shots";
    s.optFile = 0;
    const std::vector<std::string> lines = Lines(FormatProfile(s));
    Latin1CodePage codePage;
    // The whole file uses either LF or CR line ends. The decoder must split on both, not only on
    // CRLF.
    for (const std::string& lineEnd : {std::string("\n"), std::string("\r")}) {
        const ParsedProfile parsed = DecodeProfile(Join(lines, lineEnd), codePage);
        ASSERT_EQ(parsed.status, ProfileStatus::Valid) << "line end " << static_cast<int>(lineEnd[0]);
        EXPECT_EQ(parsed.settings, s);
    }
    std::string noFinalEnd = Join(lines);
    // Removing the last two bytes drops only the final CRLF, leaving the directory line
    // unterminated.
    noFinalEnd.resize(noFinalEnd.size() - 2);
    const ParsedProfile parsed = DecodeProfile(noFinalEnd, codePage);
    ASSERT_EQ(parsed.status, ProfileStatus::Valid);
    EXPECT_EQ(parsed.settings, s);
}

TEST(ProfileRead, LinesAfterTheLastItemAreNotRead) {
    Latin1CodePage codePage;
    // Two more lines follow the 21st, one of them not even a valid item. The settings still equal
    // the defaults, so the decoder stops after 21 items.
    const ParsedProfile parsed = DecodeProfile(std::string(kDefaultFile) + "\"extra\"\r\nanything\r\n", codePage);
    ASSERT_EQ(parsed.status, ProfileStatus::Valid);
    EXPECT_EQ(parsed.settings, CaptureSettings{});
}

TEST(ProfileRead, AnEmptyLastLineIsAnEmptyDir) {
    std::string file = kDefaultFile;
    // The last line is `""` followed by CRLF, which is four bytes.
    file.erase(file.size() - 4);  // drop the last line's "" and line end ...
    file += "\r\n";               // ... leaving an empty 21st line
    Latin1CodePage codePage;
    const ParsedProfile parsed = DecodeProfile(file, codePage);
    ASSERT_EQ(parsed.status, ProfileStatus::Valid);
    EXPECT_EQ(parsed.settings.txtDir, "");
}

// Encodings: the ANSI code page when it can hold every text, UTF-8 with a byte-order mark else.
TEST(ProfileEncoding, RepresentableTextIsWrittenInTheCodePage) {
    CaptureSettings s;
    s.txtDir = "Café";
    Latin1CodePage codePage;
    const std::string bytes = EncodeProfile(s, codePage);
    // "é" becomes the single byte 0xE9, so the line holds Latin-1 bytes rather than the UTF-8
    // pair.
    EXPECT_EQ(Lines(bytes).back(), "\"Caf\xE9\"");
    // The first three bytes are compared with the mark to show it is absent.
    EXPECT_NE(bytes.substr(0, 3), kUtf8Bom);
    const ParsedProfile parsed = DecodeProfile(bytes, codePage);
    ASSERT_EQ(parsed.status, ProfileStatus::Valid);
    EXPECT_EQ(parsed.settings.txtDir, "Café");
}

TEST(ProfileEncoding, UnrepresentableTextIsWrittenAsUtf8WithAMark) {
    CaptureSettings s;
    s.txtDir = "スクショ";
    // "Café" alone would fit Latin-1, but the Japanese directory forces the whole file into UTF-8,
    // so one encoding covers every text.
    s.txtRate = "Café";
    Latin1CodePage codePage;
    const std::string bytes = EncodeProfile(s, codePage);
    // A marked file is the mark followed by FormatProfile's UTF-8 text, with no conversion through
    // the code page.
    EXPECT_EQ(bytes, std::string(kUtf8Bom) + FormatProfile(s));
    const int toUtf8Before = codePage.toUtf8Calls;
    const ParsedProfile parsed = DecodeProfile(bytes, codePage);
    // The count is taken after encoding, so only calls made by DecodeProfile can change it.
    EXPECT_EQ(codePage.toUtf8Calls, toUtf8Before) << "a marked file is UTF-8, not ANSI";
    ASSERT_EQ(parsed.status, ProfileStatus::Valid);
    EXPECT_EQ(parsed.settings, s);
}

TEST(ProfileEncoding, AnUnmarkedFileIsReadInTheCodePage) {
    // The same bytes as UTF-8 and as Latin-1 differ: "Ã©" in Latin-1 is "é" in UTF-8.
    std::vector<std::string> lines = Lines(kDefaultFile);
    // Index 20 is the directory line. The two bytes C3 A9 become two Latin-1 characters without a
    // mark and one UTF-8 character with it.
    lines[20] = "\"\xC3\xA9\"";
    Latin1CodePage codePage;
    const ParsedProfile ansi = DecodeProfile(Join(lines), codePage);
    ASSERT_EQ(ansi.status, ProfileStatus::Valid);
    EXPECT_EQ(ansi.settings.txtDir, "Ã©");
    const ParsedProfile marked = DecodeProfile(std::string(kUtf8Bom) + Join(lines), codePage);
    ASSERT_EQ(marked.status, ProfileStatus::Valid);
    EXPECT_EQ(marked.settings.txtDir, "é");
}

TEST(ProfileEncoding, InvalidUtf8AfterTheMarkIsBroken) {
    std::vector<std::string> lines = Lines(kDefaultFile);
    lines[20] = "\"\xFF\xFE\"";
    Latin1CodePage codePage;
    for (const std::string& lineEnd : {std::string("\r\n"), std::string("\r")}) {
        const ParsedProfile parsed = DecodeProfile(std::string(kUtf8Bom) + Join(lines, lineEnd), codePage);
        EXPECT_EQ(parsed.status, ProfileStatus::Broken);
        EXPECT_EQ(parsed.brokenLine, 21);
    }
    lines[2] = "x";  // an earlier fault is reported first
    EXPECT_EQ(DecodeProfile(std::string(kUtf8Bom) + Join(lines), codePage).brokenLine, 3);
}

TEST(ProfileEncoding, InvalidUtf8BeyondTheLastItemIsNotRead) {
    Latin1CodePage codePage;
    // The invalid sequence sits on a line after the 21st item and is never decoded, so the file
    // stays Valid.
    const ParsedProfile parsed = DecodeProfile(std::string(kUtf8Bom) + kDefaultFile + "\"\xC0\x80\"\r\n", codePage);
    EXPECT_EQ(parsed.status, ProfileStatus::Valid);
    std::string magicBroken = std::string(kUtf8Bom) + kDefaultFile;
    // Index 3 is the opening quote after the three-byte mark, so index 4 is the first character of
    // the magic. An invalid byte there makes the file NotAProfile rather than Broken.
    magicBroken[3 + 1] = '\xFF';  // inside the magic, after the mark
    EXPECT_EQ(DecodeProfile(magicBroken, codePage).status, ProfileStatus::NotAProfile);
}

// Saving: the name, the overwrite question, failures.
class ProfileSave : public ::testing::Test {
protected:
    // The overwrite callback counts how often it is asked and returns `answer`, which starts true,
    // so each test can decline or accept.
    SaveOutcome Save(const std::string& name, const CaptureSettings& s = {}) {
        return SaveProfileFile(name, s, files, codePage, [this] {
            ++questions;
            return answer;
        });
    }
    fakes::FakeFileSystem files;
    Latin1CodePage codePage;
    int questions = 0;
    bool answer = true;
};

TEST_F(ProfileSave, AnEmptyNameDoesNothing) {
    EXPECT_EQ(Save(""), SaveOutcome::NoName);
    EXPECT_TRUE(files.files.empty());
    EXPECT_EQ(questions, 0);
    // NoName maps to no message, so an empty name is ignored without a word.
    EXPECT_EQ(ProfileMessage(SaveOutcome::NoName), std::nullopt);
}

TEST_F(ProfileSave, ANewNameIsWrittenWithoutAsking) {
    EXPECT_EQ(Save("ｎｅｗ"), SaveOutcome::Saved);
    EXPECT_EQ(questions, 0);
    // The full-width name gets ".orb" appended, and default settings produce exactly kDefaultFile.
    EXPECT_EQ(files.files.at("ｎｅｗ.orb"), kDefaultFile);
}

TEST_F(ProfileSave, AnExistingFileIsReplacedOnlyAfterOk) {
    files.AddFile("old.orb", "earlier");
    CaptureSettings s;
    s.txtDir = "x";
    answer = false;
    // Declining leaves the old bytes and returns Declined. The question was still asked once,
    // because the file existed.
    EXPECT_EQ(Save("old", s), SaveOutcome::Declined);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(files.files.at("old.orb"), "earlier");
    EXPECT_EQ(ProfileMessage(SaveOutcome::Declined), std::nullopt);

    answer = true;
    EXPECT_EQ(Save("old", s), SaveOutcome::Saved);
    EXPECT_EQ(questions, 2);
    // The second save asks again, since every save of an existing file asks. The file is then
    // replaced with the unmarked text, because "x" fits Latin-1.
    EXPECT_EQ(files.files.at("old.orb"), FormatProfile(s));
}

TEST_F(ProfileSave, HiddenSystemFilesAndFoldersAreNotAskedAbout) {
    files.AddFile("hidden.orb", "h", FileAttributes{false, true, false});
    files.AddFile("system.orb", "s", FileAttributes{false, false, true});
    Save("hidden");
    Save("system");
    // Neither existing file, hidden or system, triggers the overwrite question, so Save goes ahead
    // without asking.
    EXPECT_EQ(questions, 0);
}

TEST_F(ProfileSave, AFailedWriteLeavesTheOldFileAndSaysSo) {
    files.AddFile("old.orb", "earlier");
    files.failWrites = true;
    // failWrites makes every write to the fake fail. The old content must survive, so the save may
    // not truncate the file before writing.
    EXPECT_EQ(Save("old"), SaveOutcome::WriteFailed);
    EXPECT_EQ(files.files.at("old.orb"), "earlier");
    EXPECT_EQ(ProfileMessage(SaveOutcome::WriteFailed), msg::kProfileSaveFailed);
}

TEST_F(ProfileSave, ATextWithAQuoteOrLineBreakIsNotWritten) {
    for (const char* bad : {"5\"", "a\r\nb", "a\nb"}) {
        files.AddFile("old.orb", "earlier");
        CaptureSettings s;
        s.txtWidth = bad;
        // A quote or a line break could not be read back under the item rule, so CanWriteProfile
        // rejects it before anything is written.
        EXPECT_FALSE(CanWriteProfile(s));
        EXPECT_EQ(Save("old", s), SaveOutcome::UnwritableText) << bad;
        EXPECT_EQ(files.files.at("old.orb"), "earlier");
    }
    CaptureSettings s;
    s.cmbKey = "\"";
    // This is checked before the overwrite question, which is why `questions` is still zero after
    // every rejected save.
    EXPECT_EQ(Save("other", s), SaveOutcome::UnwritableText);
    EXPECT_EQ(files.files.count("other.orb"), 0u);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(ProfileMessage(SaveOutcome::UnwritableText), msg::kProfileUnwritableText);
}

// Loading: silent cases, unreadable files.
TEST(ProfileLoad, SilentCasesApplyNothingAndSayNothing) {
    fakes::FakeFileSystem files;
    files.AddDirectory("folder.orb");
    files.AddFile("hidden.orb", kDefaultFile, FileAttributes{false, true, false});
    files.AddFile("old.orb", WithFirstLine("\"Orbelshutter103\""));
    Latin1CodePage codePage;
    // A folder and a hidden file both count as NoFile, the same as a missing name. An old version
    // counts as NotAProfile.
    const std::pair<const char*, LoadOutcome> cases[] = {
        {"", LoadOutcome::NoName},       {"missing", LoadOutcome::NoFile},  {"folder", LoadOutcome::NoFile},
        {"hidden", LoadOutcome::NoFile}, {"old", LoadOutcome::NotAProfile},
    };
    for (const auto& [name, outcome] : cases) {
        EXPECT_EQ(LoadProfileFile(name, files, codePage).outcome, outcome) << name;
        // None of the silent outcomes has a message, so the user sees nothing.
        EXPECT_EQ(ProfileMessage(outcome), std::nullopt) << name;
    }
}

TEST(ProfileLoad, AnUnreadableFileSaysSo) {
    fakes::FakeFileSystem files;
    // Setting only the attribute entry, not going through AddFile, makes the name listed while
    // reading its content fails.
    files.entries["locked.orb"] = FileAttributes{};  // listed, but its content cannot be read
    Latin1CodePage codePage;
    const LoadResult result = LoadProfileFile("locked", files, codePage);
    EXPECT_EQ(result.outcome, LoadOutcome::Unreadable);
    EXPECT_EQ(ProfileMessage(result.outcome), msg::kProfileUnreadable);
}

TEST(ProfileLoad, OpensTheNameWithOrbAdded) {
    fakes::FakeFileSystem files;
    CaptureSettings s;
    s.txtRate = "42";
    Latin1CodePage codePage;
    files.AddFile("x.orb", EncodeProfile(s, codePage));
    // This decoy would load as defaults, with txtRate "100". Reading "42" proves ".orb" is
    // appended only once.
    files.AddFile("x.orb.orb", kDefaultFile);
    const LoadResult result = LoadProfileFile("x", files, codePage);
    ASSERT_EQ(result.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(result.settings.txtRate, "42");
}

// The drop-down list.
struct NameCase {
    const char* fileName;
    const char* name;
    friend std::ostream& operator<<(std::ostream& os, const NameCase& c) { return os << c.fileName; }
};

class ProfileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProfileName, DropsEveryOrbIgnoringCase) {
    // Every ".orb" is removed ignoring case, in a single pass. For example, "a.orbit.orb" becomes
    // "ait", and "x..orborb" becomes "x." plus "orb", which is "x.orb".
    EXPECT_EQ(ProfileNameFromFileName(GetParam().fileName), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Names, ProfileName,
                         ::testing::Values(NameCase{"x.orb", "x"}, NameCase{"x.orb.orb", "x"}, NameCase{"A.ORB", "A"},
                                           NameCase{"b.Orb", "b"}, NameCase{"a.orbit.orb", "ait"},
                                           NameCase{"設定.orb", "設定"}, NameCase{".orb", ""},
                                           NameCase{"x..orborb", "x.orb"}, NameCase{"plain", "plain"}));

// Only ordinary files directly in the given folder with the ".orb" suffix are listed. Hidden,
// system, folder, non-.orb, subfolder and other-folder entries are left out.
TEST(ProfileList, ListsTheOrdinaryOrbFilesOfTheProgramFolder) {
    fakes::FakeFileSystem files;
    files.AddFile("C:\\Tools\\b.orb");
    files.AddFile("C:\\Tools\\A.ORB");
    files.AddFile("C:\\Tools\\x.orb.orb");
    files.AddFile("C:\\Tools\\hidden.orb", "", FileAttributes{false, true, false});
    files.AddFile("C:\\Tools\\system.orb", "", FileAttributes{false, false, true});
    files.AddDirectory("C:\\Tools\\folder.orb");
    files.AddFile("C:\\Tools\\notes.txt");
    files.AddFile("C:\\Tools\\sub\\deep.orb");
    files.AddFile("C:\\Other\\elsewhere.orb");
    // The fake lists in byte order of the full path; the names keep that order.
    EXPECT_THAT(ListProfileNames(files, "C:\\Tools"), ElementsAre("A", "b", "x"));
}

}  // namespace
}  // namespace orb
