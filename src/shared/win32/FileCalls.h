#pragma once
// The system's file calls that take a path, in one table, and the one place where a path is put
// into the form those calls are given. Shared by the program's file system and imgctl.dll.
#include <windows.h>

#include <string>

namespace orb::win32 {

// Every file call of the program's file system and of the replacement goes through this table.
// Defaults: the system's own. (Tests pass their own, to see the calls, or to answer as a
// Windows that the tests cannot run on would.)
struct FileCalls {
    decltype(&::GetFullPathNameW) getFullPathName = &::GetFullPathNameW;
    decltype(&::GetFileAttributesW) getFileAttributes = &::GetFileAttributesW;
    decltype(&::GetFileAttributesExW) getFileAttributesEx = &::GetFileAttributesExW;
    decltype(&::FindFirstFileExW) findFirstFileEx = &::FindFirstFileExW;
    decltype(&::CreateFileW) createFile = &::CreateFileW;
    decltype(&::WriteFile) writeFile = &::WriteFile;
    decltype(&::FlushFileBuffers) flushFileBuffers = &::FlushFileBuffers;
    decltype(&::MoveFileExW) moveFileEx = &::MoveFileExW;
    decltype(&::DeleteFileW) deleteFile = &::DeleteFileW;
};

// The extended-length form of `path` ("\\?\C:\...", "\\?\UNC\server\share\..."), the form in
// which every path is handed to the calls above, made just before the call and never shown.
//
// Without it, Windows refuses a path of MAX_PATH (260) characters or more, the terminator
// included, unless the program is marked long-path aware and long paths are switched on, which
// exists only from Windows 10 1607 on and is off by default ("Maximum Path Length Limitation",
// Naming Files, Paths, and Namespaces). The prefix turns off the system's normalisation of the
// path ("/" is not a separator, "." and ".." are names, nothing is taken from the current
// directory), so the path is first made absolute and normalised by GetFullPathNameW, the
// normalisation the system would otherwise have made.
//
// A path already in the "\\?\" form or in the device namespace ("\\.\") is left alone. When
// GetFullPathNameW refuses the path (its page says it, too, takes MAX_PATH characters at most
// without the prefix), a path that is already absolute and has nothing to normalise is prefixed
// as it stands; any other is handed back unchanged, and the call then fails as it would have.
std::wstring ExtendedLengthPath(const std::wstring& path, const FileCalls& calls = {});

}  // namespace orb::win32
