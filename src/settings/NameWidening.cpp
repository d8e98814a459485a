#include "settings/NameWidening.h"

#include <array>
#include <cstdint>

#include "settings/Utf8.h"

namespace orb {
namespace {

constexpr char32_t kVoicedMarkHalf = 0xFF9E;      // ﾞ
constexpr char32_t kSemiVoicedMarkHalf = 0xFF9F;  // ﾟ

// Full-width forms of U+FF61 to U+FF9F, in order: punctuation, small kana, the long vowel mark,
// the kana from ア to ン, and the two sound marks.
constexpr std::array<char16_t, 0xFF9F - 0xFF61 + 1> kFullKana = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB,                          // ｡｢｣､･
    0x30F2,                                                          // ｦ
    0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7,  // ｧｨｩｪｫｬｭｮ
    0x30C3, 0x30FC,                                                  // ｯｰ
    0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA,                          // ｱｲｳｴｵ
    0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,                          // ｶｷｸｹｺ
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD,                          // ｻｼｽｾｿ
    0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8,                          // ﾀﾁﾂﾃﾄ
    0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE,                          // ﾅﾆﾇﾈﾉ
    0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB,                          // ﾊﾋﾌﾍﾎ
    0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2,                          // ﾏﾐﾑﾒﾓ
    0x30E4, 0x30E6, 0x30E8,                                          // ﾔﾕﾖ
    0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED,                          // ﾗﾘﾙﾚﾛ
    0x30EF, 0x30F3,                                                  // ﾜﾝ
    0x309B, 0x309C,                                                  // ﾞﾟ
};

char32_t WidenChar(char32_t c) {
    if (c >= 0x21 && c <= 0x7E) return c - 0x21 + 0xFF01;
    if (c == 0x20) return 0x3000;
    if (c >= 0xFF61 && c <= 0xFF9F) return kFullKana[c - 0xFF61];
    return c;
}

bool IsKaOrSaOrTaRow(char32_t full) {
    // カ to ト: the unvoiced kana sit on odd code points in U+30AB-U+30C1 and on even ones in
    // U+30C4-U+30C8 (after the small ッ); each voiced form follows its kana.
    return (full >= 0x30AB && full <= 0x30C1 && (full % 2) == 1) ||
           (full >= 0x30C4 && full <= 0x30C8 && (full % 2) == 0);
}

bool IsHaRow(char32_t full) { return full >= 0x30CF && full <= 0x30DB && (full - 0x30CF) % 3 == 0; }

// The full-width kana with the mark joined, or 0 when there is no composed form.
char32_t JoinMark(char32_t full, char32_t halfMark) {
    if (halfMark == kVoicedMarkHalf) {
        if (IsKaOrSaOrTaRow(full) || IsHaRow(full)) return full + 1;
        if (full == 0x30A6) return 0x30F4;  // ウ゛ -> ヴ
        if (full == 0x30EF) return 0x30F7;  // ワ゛ -> ヷ
        if (full == 0x30F2) return 0x30FA;  // ヲ゛ -> ヺ
        return 0;
    }
    if (halfMark == kSemiVoicedMarkHalf && IsHaRow(full)) return full + 2;
    return 0;
}

}  // namespace

WidenedName WidenNameWithCaret(std::string_view utf8, std::size_t caretUtf16) {
    WidenedName result;
    result.text.reserve(utf8.size() * 3);
    result.caret = caretUtf16;
    std::size_t unitsBefore = 0;  // UTF-16 units of the original text consumed so far
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        bool valid = true;
        const char32_t c = DecodeUtf8At(utf8, pos, valid);
        if (!valid) {
            result.text += static_cast<char>(c);
            ++unitsBefore;
            continue;
        }
        const char32_t wide = WidenChar(c);
        // A half-width kana followed by a sound mark it can carry: one character for two.
        if (c >= 0xFF61 && c <= 0xFF9D && pos < utf8.size()) {
            std::size_t next = pos;
            bool nextValid = true;
            const char32_t mark = DecodeUtf8At(utf8, next, nextValid);
            if (nextValid) {
                if (const char32_t joined = JoinMark(wide, mark)) {
                    AppendUtf8(result.text, joined);
                    pos = next;
                    // Units of the pair: kana at unitsBefore, mark at unitsBefore + 1.
                    // A caret after the mark moves back by one; a caret between kana and mark
                    // already stands after the joined character.
                    if (caretUtf16 > unitsBefore + 1) --result.caret;
                    unitsBefore += 2;
                    continue;
                }
            }
        }
        AppendUtf8(result.text, wide);
        unitsBefore += c >= 0x10000 ? 2 : 1;
    }
    return result;
}

std::string WidenName(std::string_view utf8) { return WidenNameWithCaret(utf8, 0).text; }

}  // namespace orb
