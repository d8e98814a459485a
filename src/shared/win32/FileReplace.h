#pragma once
// Replacing a file only by complete content: the one implementation that the program's file
// system and imgctl.dll share. Depends on nothing of the program but the handle owners, so the
// library can build this file alone.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <numeric>
#include <string>

#include "shared/win32/FileCalls.h"

namespace orb::win32 {

// The folder part of a path with its final separator ("C:" for "C:name"); empty for a bare name.
std::wstring FolderOf(const std::wstring& path);

// The steps of a replacement that another program can hold up for a moment.
enum class ReplaceStep {
    CreateBeside,  // the new file beside the old one
    MoveOver,      // the new file moved over the old one
    RemoveBeside,  // after a failure: the new file removed again
};

// A virus scanner, the search indexer, a sync client or a picture viewer often opens a new or
// replaced file for a moment. A step that fails with one of its errors below is tried again after
// each of `pausesMs` in turn; any other error fails at once. The pauses of the create and the move
// come from one schedule, so that the replacement waits half a second at most and a tick stays
// short; removing the new file after a failure has a schedule of its own (it waits only when the
// new file itself is held).
//
// Which answers pass by themselves:
// - ERROR_SHARING_VIOLATION: another program has the file open with a sharing mode that excludes
//   ours (CreateFileW, "Creating and Opening Files"); ERROR_LOCK_VIOLATION: it has a region locked
//   (LockFileEx). Both end when it closes the file.
// - ERROR_ACCESS_DENIED only on the move: a rename that replaces a target fails with access
//   denied while "the target file was open" (MS-FSCC 2.4.42, FileRenameInformation), which is a
//   viewer holding the earlier shot. The new file beside has a name of its own that nobody holds,
//   so access denied at its create means that the folder refuses writes (a folder under Program
//   Files, a protected folder): that answer is for good, and waiting only stalls the window.
struct RetriedErrors {
    ReplaceStep step;
    std::array<DWORD, 3> errors;  // 0: no error
};
struct RetryPolicy {
    std::array<RetriedErrors, 3> retried;
    std::array<DWORD, 6> pausesMs;
};
inline constexpr RetryPolicy kReplaceRetries{
    {{
        {ReplaceStep::CreateBeside, {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION}},
        {ReplaceStep::MoveOver, {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_ACCESS_DENIED}},
        {ReplaceStep::RemoveBeside, {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION}},
    }},
    {10, 20, 40, 80, 150, 200},
};
static_assert(std::is_sorted(kReplaceRetries.pausesMs.begin(), kReplaceRetries.pausesMs.end()), "growing pauses");
static_assert(std::accumulate(kReplaceRetries.pausesMs.begin(), kReplaceRetries.pausesMs.end(), DWORD{0}) <= 500,
              "half a second at most");

// True when `step`, failing with `error`, is tried again after a pause.
constexpr bool IsRetried(ReplaceStep step, DWORD error) {
    if (error == ERROR_SUCCESS) return false;
    for (const RetriedErrors& entry : kReplaceRetries.retried)
        if (entry.step == step) return std::find(entry.errors.begin(), entry.errors.end(), error) != entry.errors.end();
    return false;
}

// One pause before a step is tried again: the step, the error it failed with, how long to wait.
struct ReplacePause {
    ReplaceStep step;
    DWORD error;
    DWORD milliseconds;
};
// Waits out a pause. Empty: Sleep. (Tests pass their own, to see the pauses or to end a hold.)
using PauseFunction = std::function<void(const ReplacePause&)>;

// Writes `size` bytes at `data` to a new file beside `path`, flushes it, and moves it over
// `path` with write-through, trying the create and the move again as kReplaceRetries says. So a
// crash or a power cut leaves either the old file or the whole new one, never a short file under
// the old name. False on any failure, with GetLastError the error of the step that failed; then
// `path` is as it was and no new file is left. A path that ends in a separator, names a folder or
// a read-only file is refused (Windows refuses to move over a read-only file; Wine would not, so
// it is checked here). Every call (`calls`) takes its paths in the extended-length form
// (ExtendedLengthPath), so that a long save folder works on any Windows.
bool WriteBesideThenReplace(const std::wstring& path, const void* data, std::size_t size,
                            const PauseFunction& pause = {}, const FileCalls& calls = {});

}  // namespace orb::win32
