#pragma once
// Profile names are typed in full-width characters: every half-width character becomes its
// full-width counterpart as it is typed.
#include <cstddef>
#include <string>
#include <string_view>

namespace orb {

// The full-width form of a UTF-8 text:
// - printable ASCII "!" to "~" (0x21-0x7E) becomes U+FF01-U+FF5E, the blank becomes U+3000;
// - half-width katakana and marks (U+FF61-U+FF9F) become full-width; a voiced or semi-voiced
//   sound mark (U+FF9E, U+FF9F) after a kana that has a composed form joins it (ｶﾞ gives ガ,
//   ﾊﾟ gives パ, ｳﾞ gives ヴ); a mark that cannot join becomes ゛ or ゜;
// - everything else, full-width characters included, stays as it is.
std::string WidenName(std::string_view utf8);

// A widened text with the caret carried over from the original text.
struct WidenedName {
    std::string text;       // UTF-8
    std::size_t caret = 0;  // in UTF-16 units, as edit controls count
};

// Widens `utf8` and moves a caret given in UTF-16 units of the original text to the same place
// in the widened text. Each character keeps its UTF-16 length, except that a kana and its
// joined mark (two units) become one: the caret moves back by one for each join before it, and
// a caret between a kana and its mark ends up after the joined character.
WidenedName WidenNameWithCaret(std::string_view utf8, std::size_t caretUtf16);

}  // namespace orb
