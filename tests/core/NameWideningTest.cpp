// Profile names are widened to full-width characters as they are typed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "settings/NameWidening.h"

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
