#pragma once
// One table of attribute queries that the core tests run against their fake file system and the
// Win32 tests against Win32FileSystem on a real temporary folder, so that the fake answers
// exactly as the real one does. Portable: no <windows.h>.
//
// Each side makes kAttributesLayout in a folder of its own (the "root"), makes that folder the
// current directory (the fake: its working folder), and asks for every case's path.
#include <ostream>
#include <string>

namespace orb::testing {

struct LayoutEntry {
    const char* name;  // inside the root
    bool directory;
};

inline constexpr LayoutEntry kAttributesLayout[] = {
    {"sub", true},
    {"plain.txt", false},
    {"保存先", true},
    {"画像.png", false},
};

enum class PathBase {
    Root,      // the root, then `path` ("" is the root itself, "\\sub" a folder in it)
    Relative,  // `path` as written, taken from the current directory (the root)
    Literal,   // `path` as written, absolute or empty
};

enum class Found { Nothing, Folder, File };

struct AttributesCase {
    const char* name;
    PathBase base;
    const char* path;
    Found expected;
};

inline constexpr AttributesCase kAttributesCases[] = {
    {"RootFolder", PathBase::Root, "", Found::Folder},
    {"RootFolderWithSeparator", PathBase::Root, "\\", Found::Folder},
    {"Folder", PathBase::Root, "\\sub", Found::Folder},
    {"FolderWithSeparator", PathBase::Root, "\\sub\\", Found::Folder},
    {"FolderWithTwoSeparators", PathBase::Root, "\\sub\\\\", Found::Folder},
    {"FolderWithSlash", PathBase::Root, "\\sub/", Found::Folder},
    {"File", PathBase::Root, "\\plain.txt", Found::File},
    {"FileWithSeparator", PathBase::Root, "\\plain.txt\\", Found::File},
    {"FileWithTwoSeparators", PathBase::Root, "\\plain.txt\\\\", Found::File},
    {"FileWithSlash", PathBase::Root, "\\plain.txt/", Found::File},
    {"JapaneseFolderWithSeparator", PathBase::Root, "\\保存先\\", Found::Folder},
    {"JapaneseFileWithSeparator", PathBase::Root, "\\画像.png\\", Found::File},
    {"Missing", PathBase::Root, "\\missing", Found::Nothing},
    {"MissingWithSeparator", PathBase::Root, "\\missing\\", Found::Nothing},
    {"InsideAFile", PathBase::Root, "\\plain.txt\\inner", Found::Nothing},
    {"InsideAFileWithSeparator", PathBase::Root, "\\plain.txt\\inner\\", Found::Nothing},
    {"InsideAMissingFolder", PathBase::Root, "\\missing\\plain.txt", Found::Nothing},
    {"RelativeFile", PathBase::Relative, "plain.txt", Found::File},
    {"RelativeFileWithSeparator", PathBase::Relative, "plain.txt\\", Found::File},
    {"RelativeFolderWithSeparator", PathBase::Relative, "sub\\", Found::Folder},
    {"RelativeMissing", PathBase::Relative, "missing\\", Found::Nothing},
    {"DriveRoot", PathBase::Literal, "C:\\", Found::Folder},
    {"DriveRootWithTwoSeparators", PathBase::Literal, "C:\\\\", Found::Folder},
    {"Empty", PathBase::Literal, "", Found::Nothing},
};

inline void PrintTo(const AttributesCase& c, std::ostream* os) { *os << c.name; }

inline std::string CasePath(const AttributesCase& c, const std::string& root) {
    return c.base == PathBase::Root ? root + c.path : std::string(c.path);
}

// What an answer of GetAttributes amounts to.
template <typename OptionalAttributes>
Found FoundOf(const OptionalAttributes& attributes) {
    if (!attributes) return Found::Nothing;
    return attributes->directory ? Found::Folder : Found::File;
}

inline const char* FoundName(Found found) {
    switch (found) {
        case Found::Nothing: return "nothing";
        case Found::Folder: return "a folder";
        case Found::File: return "a file";
    }
    return "?";
}

}  // namespace orb::testing
