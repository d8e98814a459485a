#include "shared/win32/FileReplace.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <iterator>

#include "shared/win32/Handles.h"

namespace orb::win32 {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::atomic<unsigned> g_tempCounter{0};

// A new file of a unique name in `folder`, so that the final move is a rename on one volume.
// On failure GetLastError tells why.
UniqueFile CreateTempBeside(const std::wstring& folder, std::wstring& tempName, const FileCalls& calls) {
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[64];
        std::swprintf(name, std::size(name), L"~orb%lx-%x.tmp", ::GetCurrentProcessId(), g_tempCounter.fetch_add(1));
        tempName = folder + name;
        UniqueFile file(
            calls.createFile(tempName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return file;
        error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    tempName.clear();
    ::SetLastError(error);
    return UniqueFile();
}

// The pauses of kReplaceRetries, handed out in turn to the steps that fail for a moment.
class RetrySchedule {
public:
    explicit RetrySchedule(const PauseFunction& pause) : m_pause(pause) {}

    // Called when `step` has just failed: true after waiting the next pause when its error
    // (GetLastError) is one to try again for and the schedule is not used up; false at once
    // otherwise, with GetLastError unchanged.
    bool WaitBeforeRetry(ReplaceStep step) {
        const DWORD error = ::GetLastError();
        if (m_next == kReplaceRetries.pausesMs.size() || !IsRetried(step, error)) return false;
        const ReplacePause pause{step, error, kReplaceRetries.pausesMs[m_next++]};
        if (m_pause) {
            m_pause(pause);
        } else {
            ::Sleep(pause.milliseconds);
        }
        return true;
    }

private:
    const PauseFunction& m_pause;
    std::size_t m_next = 0;
};

// Removes the new file after a failure, keeping the failed step's error for the caller.
void RemoveBeside(const std::wstring& temp, const PauseFunction& pause, const FileCalls& calls) {
    const DWORD failure = ::GetLastError();
    RetrySchedule retries(pause);
    while (!calls.deleteFile(temp.c_str()) && retries.WaitBeforeRetry(ReplaceStep::RemoveBeside)) {}
    ::SetLastError(failure);
}

bool WriteAll(HANDLE file, const std::uint8_t* data, std::size_t size, const FileCalls& calls) {
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
        DWORD written = 0;
        if (!calls.writeFile(file, data, chunk, &written, nullptr)) return false;
        if (written == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos) return path.substr(0, slash + 1);
    if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);  // "C:name": drive C's current folder
    return {};
}

bool WriteBesideThenReplace(const std::wstring& path, const void* data, std::size_t size, const PauseFunction& pause,
                            const FileCalls& calls) {
    if (path.empty() || IsSeparator(path.back())) {
        ::SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    // From here on only the extended form: the new file beside, the move and the removal all take
    // paths built from it.
    const std::wstring target = ExtendedLengthPath(path, calls);
    const DWORD existing = calls.getFileAttributes(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    RetrySchedule retries(pause);
    const std::wstring folder = FolderOf(target);
    std::wstring temp;
    {
        UniqueFile file;
        while (!(file = CreateTempBeside(folder, temp, calls))) {
            if (!retries.WaitBeforeRetry(ReplaceStep::CreateBeside)) return false;
        }
        if (!WriteAll(file.Get(), static_cast<const std::uint8_t*>(data), size, calls) ||
            !calls.flushFileBuffers(file.Get())) {
            const DWORD failure = ::GetLastError();
            file.Reset();
            ::SetLastError(failure);
            RemoveBeside(temp, pause, calls);
            return false;
        }
    }  // closed before the move
    while (!calls.moveFileEx(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (!retries.WaitBeforeRetry(ReplaceStep::MoveOver)) {
            RemoveBeside(temp, pause, calls);
            return false;
        }
    }
    return true;
}

}  // namespace orb::win32
