#pragma once
// The names offered in the profile box's drop-down list: the "*.orb" files of the program folder.
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace orb {

// A file name with every profile extension (kProfileExtension, settings/Profile.h) removed,
// matched without regard to case and scanning left to right once (x.orb.orb gives x, A.ORB
// gives A).
std::string ProfileNameFromFileName(std::string_view fileName);

// The profile names of the ordinary files with the profile extension in `programFolder`, in the
// order the system lists them; hidden and system files are left out.
std::vector<std::string> ListProfileNames(IFileSystem& files, const std::string& programFolder);

}  // namespace orb
