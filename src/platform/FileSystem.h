#pragma once
// File-system queries and whole-file reads and writes. Paths are UTF-8; the Win32 implementation
// uses the wide API so that Japanese names work on any system locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orb {

struct FileAttributes {
    bool directory = false;
    bool hidden = false;
    bool system = false;
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    // The attributes of an existing entry; nullopt when the path names nothing. Final separators
    // are not part of the name: "folder\" is the folder and "file.txt\" the file (a drive root
    // such as "C:\" stays whole). Relative paths are taken from the current working directory.
    virtual std::optional<FileAttributes> GetAttributes(const std::string& path) = 0;
    // The length in bytes of an existing file; nullopt when it cannot be measured.
    virtual std::optional<std::uint64_t> FileLength(const std::string& path) = 0;
    // The whole content of a file; nullopt when it cannot be read.
    virtual std::optional<std::string> ReadWholeFile(const std::string& path) = 0;
    // Writes `bytes` beside `path`, then replaces `path` with it, so an existing file is only
    // replaced by complete content. False (and `path` untouched) on any failure.
    virtual bool ReplaceFileContents(const std::string& path, std::string_view bytes) = 0;
    // The names (without folder) of the ordinary files in `folder` matching a wildcard `pattern`,
    // in the order the system lists them. Hidden and system files are left out.
    virtual std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) = 0;
};

// True when `attributes` describe an ordinary file: not a folder, not hidden, not a system file.
inline bool IsOrdinaryFile(const std::optional<FileAttributes>& attributes) {
    return attributes && !attributes->directory && !attributes->hidden && !attributes->system;
}

}  // namespace orb
