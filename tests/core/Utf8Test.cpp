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
    {"truncated two", "\xC3", 0xC3, 1, false},
    {"truncated three", "\xE3\x81", 0xE3, 1, false},
    {"truncated four", "\xF0\x9F\x98", 0xF0, 1, false},
    {"broken continuation", "\xE3\x41\x82", 0xE3, 1, false},
};

// Each case amid other bytes, at the end of the text, and as the whole text: a sequence that ends
// where the text ends is complete, one cut off there is not.
TEST(Utf8Test, DecodesOneCharacterOrPassesOneByteThrough) {
    struct Place {
        const char* name;
        const char* before;
        const char* after;
    };
    const Place places[] = {{"amid the text", "x", "y"}, {"at the end", "x", ""}, {"alone", "", ""}};
    for (const Place& place : places) {
        for (const DecodeCase& c : kDecodeCases) {
            SCOPED_TRACE(std::string(c.name) + ", " + place.name);
            const std::string text = place.before + std::string(c.bytes) + place.after;
            const std::size_t start = std::string_view(place.before).size();
            std::size_t pos = start;
            bool valid = !c.valid;
            EXPECT_EQ(DecodeUtf8At(text, pos, valid), c.value);
            EXPECT_EQ(pos, start + c.length);
            EXPECT_EQ(valid, c.valid);
        }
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
