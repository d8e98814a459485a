#pragma once
// UTF-8, read and written one character at a time: the one decoder of the portable core.
#include <cstddef>
#include <string>
#include <string_view>

namespace orb {

// Decodes the character that starts at `pos` and moves `pos` past it. A byte that starts no
// valid sequence (a stray continuation byte, a truncated or overlong sequence, a surrogate, a
// value past U+10FFFF) is returned as itself with `valid` false, and `pos` moves one byte on.
// `pos` must be less than s.size().
char32_t DecodeUtf8At(std::string_view s, std::size_t& pos, bool& valid);

// Appends `c` (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace orb
