#pragma once
// Replacing a file only by complete content: the one implementation that the program's file
// system and imgctl.dll share. Depends on nothing of the program but the handle owners, so the
// library can build this file alone.
#include <cstddef>
#include <string>

namespace orb::win32 {

// The folder part of a path with its final separator ("C:" for "C:name"); empty for a bare name.
std::wstring FolderOf(const std::wstring& path);

// Writes `size` bytes at `data` to a new file beside `path`, flushes it, and moves it over
// `path`. False on any failure, and then `path` is as it was and no new file is left. A path
// that ends in a separator, names a folder or a read-only file is refused (Windows refuses to
// move over a read-only file; Wine would not, so it is checked here).
bool WriteBesideThenReplace(const std::wstring& path, const void* data, std::size_t size);

}  // namespace orb::win32
