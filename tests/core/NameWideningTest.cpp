// Profile names are widened to full-width characters as they are typed.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "settings/NameWidening.h"
#include "settings/Utf8.h"

namespace orb {
namespace {

struct WidenCase {
    const char* name;
    const char* text;
    const char* wide;
    friend std::ostream& operator<<(std::ostream& os, const WidenCase& c) { return os << c.name; }
};

class NameWidening : public ::testing::TestWithParam<WidenCase> {};

TEST_P(NameWidening, GivesTheFullWidthText) { EXPECT_EQ(WidenName(GetParam().text), GetParam().wide); }

TEST_P(NameWidening, IsStableOnItsOwnResult) { EXPECT_EQ(WidenName(GetParam().wide), GetParam().wide); }

const WidenCase kCases[] = {
    {"Empty", "", ""},
    {"Word", "profile1", "ｐｒｏｆｉｌｅ１"},
    {"FirstAndLastPrintable", "!~", "！～"},
    {"Symbols", "\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}", "＂＃＄％＆＇（）＊＋，－．／：；＜＝＞？＠［＼］＾＿｀｛｜｝"},
    {"Capitals", "AZ", "ＡＺ"},
    {"Blank", "a b", "ａ\u3000ｂ"},
    {"ControlCharactersStay", "a\tb\x7F", "ａ\tｂ\x7F"},
    {"Kana", "ｱｲｳｴｵﾝｦｰ", "アイウエオンヲー"},
    {"SmallKana", "ｧｨｩｪｫｬｭｮｯ", "ァィゥェォャュョッ"},
    {"Punctuation", "｡｢｣､･", "。「」、・"},
    {"VoicedJoin", "ｶﾞｷﾞｸﾞｹﾞｺﾞ", "ガギグゲゴ"},
    {"VoicedSaAndTaRows", "ｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞ", "ザジズゼゾダヂヅデド"},
    {"VoicedAndSemiVoicedHaRow", "ﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "バビブベボパピプペポ"},
    {"VoicedU", "ｳﾞ", "ヴ"},
    {"VoicedWaAndWo", "ﾜﾞｦﾞ", "ヷヺ"},
    {"MarkWithoutComposedForm", "ｱﾞﾏﾟｶﾟ", "ア゛マ゜カ゜"},
    {"LoneMarks", "ﾞﾟ", "゛゜"},
    {"MarkAfterMark", "ｶﾞﾞ", "ガ゛"},
    {"MarkAfterFullWidthKanaStays", "カﾞ", "カ゛"},
    {"SmallTsuDoesNotJoin", "ｯﾞ", "ッ゛"},
    {"FullWidthUnchanged", "ｐｒｏｆｉｌｅ１　設定ガ", "ｐｒｏｆｉｌｅ１　設定ガ"},
    {"OtherCharactersStay", "é€😀", "é€😀"},
    {"Mixed", "Setting 2 ｾｯﾃｨﾝｸﾞ 設定", "Ｓｅｔｔｉｎｇ\u3000２\u3000セッティング\u3000設定"},
};

INSTANTIATE_TEST_SUITE_P(Characters, NameWidening, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The full-width forms of U+FF61 to U+FF9F in order, written out here once.
constexpr std::u16string_view kFullWidthOfHalfWidthKana =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリ"
    u"ルレロワン゛゜";
constexpr char32_t kFirstHalfWidthKana = 0xFF61;
constexpr char32_t kLastHalfWidthKana = 0xFF9F;
static_assert(kFullWidthOfHalfWidthKana.size() == kLastHalfWidthKana - kFirstHalfWidthKana + 1);

// The kana that carry a sound mark as one character, and those characters.
constexpr std::u16string_view kTakesVoicedMark = u"ｳｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎﾜｦ";
constexpr std::u16string_view kVoiced = u"ヴガギグゲゴザジズゼゾダヂヅデドバビブベボヷヺ";
constexpr std::u16string_view kTakesSemiVoicedMark = u"ﾊﾋﾌﾍﾎ";
constexpr std::u16string_view kSemiVoiced = u"パピプペポ";
static_assert(kTakesVoicedMark.size() == kVoiced.size() && kTakesSemiVoicedMark.size() == kSemiVoiced.size());

std::string Utf8Of(char32_t c) {
    std::string text;
    AppendUtf8(text, c);
    return text;
}

std::string Hex(char32_t c) {
    char text[16] = {};
    std::snprintf(text, sizeof(text), "U+%04X", static_cast<unsigned>(c));
    return text;
}

// Every half-width katakana and mark alone gives its full-width form.
TEST(NameWideningRange, EveryHalfWidthKanaGivesItsFullWidthForm) {
    for (char32_t c = kFirstHalfWidthKana; c <= kLastHalfWidthKana; ++c) {
        SCOPED_TRACE(Hex(c));
        EXPECT_EQ(WidenName(Utf8Of(c)), Utf8Of(kFullWidthOfHalfWidthKana[c - kFirstHalfWidthKana]));
    }
}

// Every half-width character of the range followed by each sound mark: the composed kana where
// there is one, otherwise the character's full-width form and the full-width mark.
TEST(NameWideningRange, EveryHalfWidthKanaWithEachMarkJoinsWhereAComposedFormExists) {
    struct Mark {
        char32_t half;
        char16_t full;
        std::u16string_view takers;
        std::u16string_view joined;
    };
    const Mark marks[] = {{0xFF9E, u'゛', kTakesVoicedMark, kVoiced},
                          {0xFF9F, u'゜', kTakesSemiVoicedMark, kSemiVoiced}};
    for (const Mark& mark : marks) {
        for (char32_t c = kFirstHalfWidthKana; c <= kLastHalfWidthKana; ++c) {
            SCOPED_TRACE(Hex(c) + " " + Hex(mark.half));
            const std::size_t taker = mark.takers.find(static_cast<char16_t>(c));
            const std::string expected =
                taker != std::u16string_view::npos
                    ? Utf8Of(mark.joined[taker])
                    : Utf8Of(kFullWidthOfHalfWidthKana[c - kFirstHalfWidthKana]) + Utf8Of(mark.full);
            EXPECT_EQ(WidenName(Utf8Of(c) + Utf8Of(mark.half)), expected);
        }
    }
}

struct CaretCase {
    const char* text;
    std::size_t caret;  // UTF-16 units in the original text
    std::size_t wideCaret;
    friend std::ostream& operator<<(std::ostream& os, const CaretCase& c) {
        return os << '[' << c.text << "] caret " << c.caret;
    }
};

class WideningCaret : public ::testing::TestWithParam<CaretCase> {};

TEST_P(WideningCaret, StaysAtTheSamePlace) {
    const WidenedName result = WidenNameWithCaret(GetParam().text, GetParam().caret);
    EXPECT_EQ(result.text, WidenName(GetParam().text));
    EXPECT_EQ(result.caret, GetParam().wideCaret);
}

INSTANTIATE_TEST_SUITE_P(Positions, WideningCaret,
                         ::testing::Values(CaretCase{"abc", 0, 0}, CaretCase{"abc", 2, 2}, CaretCase{"abc", 3, 3},
                                           CaretCase{"ｶﾞa", 3, 2},     // after a join: one unit less
                                           CaretCase{"ｶﾞa", 2, 1},     // right after the mark
                                           CaretCase{"ｶﾞa", 1, 1},     // between kana and mark: after the joined kana
                                           CaretCase{"ｶﾞa", 0, 0},     // before the join: unchanged
                                           CaretCase{"aｶﾞﾊﾟb", 5, 3},  // two joins before the caret
                                           CaretCase{"aｶﾞﾊﾟb", 3, 2},  // one join before, one after
                                           CaretCase{"ｱﾞb", 3, 3},     // a mark that does not join keeps its unit
                                           CaretCase{"😀a", 3, 3},      // a character beyond U+FFFF counts two units
                                           CaretCase{"😀ｶﾞ", 4, 3}));

}  // namespace
}  // namespace orb
