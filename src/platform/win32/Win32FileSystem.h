#pragma once
// The file system through the wide Win32 API: UTF-8 paths in, Japanese names on any locale. Every
// call takes its path in the extended-length form (shared/win32/FileCalls.h), so that a save
// folder of any length works on any Windows; the paths the rest of the program sees are as given.
#include <string>

#include "platform/FileSystem.h"
#include "shared/win32/FileCalls.h"

namespace orb::win32 {

class Win32FileSystem : public IFileSystem {
public:
    // `calls`: the system's file calls; tests pass their own.
    explicit Win32FileSystem(const FileCalls& calls = {}) : m_calls(calls) {}

    std::optional<FileAttributes> GetAttributes(const std::string& path) override;
    std::optional<std::uint64_t> FileLength(const std::string& path) override;
    std::optional<std::string> ReadWholeFile(const std::string& path) override;
    bool ReplaceFileContents(const std::string& path, std::string_view bytes) override;
    std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) override;

private:
    FileCalls m_calls;
};

// The folder of the running executable, without a final "\" (except for a drive root, "C:\").
std::string ProgramFolder();
// The current working directory, as the system gives it; empty when it cannot be read.
std::wstring CurrentDirectoryWide();

// For the whole process: a drive without a disk (a card reader, a stick pulled out) makes a file
// call fail instead of Windows asking for a disk in a box of its own. The error mode flags the
// process already has (inherited from whatever started it) are kept.
void FailCriticalErrorsQuietly();

}  // namespace orb::win32
