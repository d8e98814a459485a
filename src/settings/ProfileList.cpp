#include "settings/ProfileList.h"

#include "settings/Profile.h"

namespace orb {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view part) {
    if (text.size() - at < part.size()) return false;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (LowerAscii(text[at + i]) != LowerAscii(part[i])) return false;
    }
    return true;
}

}  // namespace

std::string ProfileNameFromFileName(std::string_view fileName) {
    constexpr std::string_view extension = kProfileExtension;
    std::string name;
    name.reserve(fileName.size());
    std::size_t i = 0;
    while (i < fileName.size()) {
        if (StartsWithIgnoringCase(fileName, i, extension)) {
            i += extension.size();
        } else {
            name += fileName[i++];
        }
    }
    return name;
}

std::vector<std::string> ListProfileNames(IFileSystem& files, const std::string& programFolder) {
    std::vector<std::string> names;
    for (const std::string& fileName : files.ListFiles(programFolder, std::string("*") + kProfileExtension)) {
        names.push_back(ProfileNameFromFileName(fileName));
    }
    return names;
}

}  // namespace orb
