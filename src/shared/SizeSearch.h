#pragma once
// The JPEG qualities the size search tries, best first. imgctl.dll's own search and the program's
// writes with a library that has none try the same, so the two leave the same file.
#include <array>

namespace orb {

inline constexpr auto kSizeSearchQualities = std::to_array<int>({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});

}  // namespace orb
