#pragma once
// The hotkey: one capital letter, A to Z. The letter keys' virtual-key codes are their capital
// letters' codes (65 to 90), so the letter is also the key that is asked about. The key box lists
// these letters in this order; a profile's key box holds one of them or is not read.
#include <cstddef>
#include <string_view>

namespace orb {

inline constexpr std::string_view kHotKeyLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr bool IsHotKeyLetter(char letter) { return kHotKeyLetters.find(letter) != std::string_view::npos; }
constexpr bool IsHotKeyLetter(std::string_view text) { return text.size() == 1 && IsHotKeyLetter(text.front()); }

}  // namespace orb
