#pragma once
// Another program holding a file open for a moment, as a virus scanner, the search indexer, a
// sync client or a picture viewer does: fileholder.exe (tests/common/FileHolderMain.cpp), started
// from the test program's folder. It opens the file for reading and lets others only read it
// (FILE_SHARE_READ), so the file can be neither written nor replaced while it is held.
#include <windows.h>

#include <atomic>
#include <optional>
#include <string>

#include "BinFolder.h"
#include "shared/win32/Handles.h"

namespace orb::testing {

// How fileholder.exe ends.
namespace HolderExit {
// It let go when told, or (--until-beside) while the new file beside was still there.
inline constexpr int kReleased = 0;
inline constexpr int kBadArguments = 1;
// The file could not be opened.
inline constexpr int kCannotOpen = 2;
// --until-beside: no new file appeared beside.
inline constexpr int kNothingBeside = 3;
// --until-beside: the new file was gone before it let go (whoever wrote it did not wait for it).
inline constexpr int kBesideGoneBeforeRelease = 4;
}  // namespace HolderExit

class FileHolder {
public:
    enum class Until {
        Released,       // holds until Release()
        NewFileBeside,  // lets go `delayMs` after a new file appeared in the file's folder
    };

    // Starts the holder and returns once it holds `file` (Holding() is false when it could not).
    FileHolder(const std::wstring& file, Until until, unsigned delayMs = 0) {
        static std::atomic<unsigned> counter{0};
        const std::wstring name = L"orb-fileholder-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(counter.fetch_add(1));
        m_held.Reset(::CreateEventW(nullptr, TRUE, FALSE, (L"Local\\" + name + L"-held").c_str()));
        m_release.Reset(::CreateEventW(nullptr, TRUE, FALSE, (L"Local\\" + name + L"-release").c_str()));
        const std::wstring program = (BinFolder() / L"fileholder.exe").wstring();
        std::wstring command = L"\"" + program + L"\" \"" + file + L"\" " + name;
        if (until == Until::NewFileBeside) command += L" --until-beside " + std::to_wstring(delayMs);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!m_held || !m_release ||
            !::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
            return;
        m_process.Reset(info.hProcess);
        win32::UniqueHandle thread(info.hThread);
        const HANDLE either[] = {m_held.Get(), m_process.Get()};
        m_holding = ::WaitForMultipleObjects(2, either, FALSE, 20'000) == WAIT_OBJECT_0;
    }
    ~FileHolder() { Release(); }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    bool Holding() const { return m_holding; }

    // Tells the holder to let go and waits until it has ended; its exit code.
    std::optional<DWORD> Release() {
        if (m_release) ::SetEvent(m_release.Get());
        return WaitForExit(20'000);
    }
    // Waits up to `timeoutMs` for the holder to end by itself; its exit code, nullopt if it has not.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs) const {
        DWORD code = 0;
        if (!m_process || ::WaitForSingleObject(m_process.Get(), timeoutMs) != WAIT_OBJECT_0 ||
            !::GetExitCodeProcess(m_process.Get(), &code))
            return std::nullopt;
        return code;
    }

private:
    win32::UniqueHandle m_held;
    win32::UniqueHandle m_release;
    win32::UniqueHandle m_process;
    bool m_holding = false;
};

}  // namespace orb::testing
