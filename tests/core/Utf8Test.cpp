// The portable core's UTF-8 decoder and encoder: what it takes as a character, what it passes
// through as a stray byte, and that writing a character gives back the bytes read.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "settings/Utf8.h"

namespace orb {
namespace {

struct DecodeCase {
    const char* name;
    std::string_view bytes;
    char32_t value;      // the character, or the first byte when not valid
    std::size_t length;  // how far pos moves
    bool valid;
};

const DecodeCase kDecodeCases[] = {
    {"ascii", "A", U'A', 1, true},
    {"two bytes", "\xC3\xA9", 0xE9, 2, true},
    {"three bytes", "\xE3\x81\x82", 0x3042, 3, true},
    {"half-width katakana", "\xEF\xBD\xB6", 0xFF76, 3, true},
    {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, true},
    {"highest", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
    {"stray continuation", "\x80", 0x80, 1, false},
    {"overlong two", "\xC0\x80", 0xC0, 1, false},
    {"overlong three", "\xE0\x80\x80", 0xE0, 1, false},
    {"overlong four", "\xF0\x80\x80\x80", 0xF0, 1, false},
    {"surrogate", "\xED\xA0\x80", 0xED, 1, false},
    {"past U+10FFFF", "\xF4\x90\x80\x80", 0xF4, 1, false},
    {"lead past F4", "\xF5\x80\x80\x80", 0xF5, 1, false},
    {"truncated", "\xE3\x81", 0xE3, 1, false},
    {"broken continuation", "\xE3\x41\x82", 0xE3, 1, false},
};

TEST(Utf8Test, DecodesOneCharacterOrPassesOneByteThrough) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        const std::string text = "x" + std::string(c.bytes) + "y";
        std::size_t pos = 1;
        bool valid = !c.valid;
        EXPECT_EQ(DecodeUtf8At(text, pos, valid), c.value);
        EXPECT_EQ(pos, 1 + c.length);
        EXPECT_EQ(valid, c.valid);
    }
}

TEST(Utf8Test, WritesBackTheBytesOfEveryValidCharacter) {
    for (const DecodeCase& c : kDecodeCases) {
        if (!c.valid) continue;
        SCOPED_TRACE(c.name);
        std::string out = "x";
        AppendUtf8(out, c.value);
        EXPECT_EQ(out, "x" + std::string(c.bytes));
    }
}

}  // namespace
}  // namespace orb
