#pragma once
// The folder of the running test program: the built programs and libraries lie beside it
// (gamesim.exe, fileholder.exe, Orbelshutter.exe, imgctl.dll).
#include <filesystem>

#include "platform/win32/Text.h"
#include "platform/win32/Win32FileSystem.h"

namespace orb::testing {

inline std::filesystem::path BinFolder() { return std::filesystem::path(win32::Widen(win32::ProgramFolder())); }

}  // namespace orb::testing
