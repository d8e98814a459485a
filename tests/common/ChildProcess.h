#pragma once
// A program a test starts beside itself (the tool, the game simulator), and its windows.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "WaitUntil.h"
#include "platform/win32/Text.h"
#include "shared/win32/Handles.h"

namespace orb::testing {

// A started process, ended (and waited for) when this goes out of scope.
class ChildProcess {
public:
    ChildProcess() = default;
    // Starts `exe` with `arguments` in `workDir`; Running() is false when it could not be started.
    ChildProcess(const std::filesystem::path& exe, const std::wstring& arguments,
                 const std::filesystem::path& workDir) {
        std::wstring commandLine = L"\"" + exe.wstring() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workDir.c_str(),
                              &startup, &info))
            return;
        m_process.Reset(info.hProcess);
        const win32::UniqueHandle thread(info.hThread);
        m_id = info.dwProcessId;
    }
    ~ChildProcess() { Kill(); }
    ChildProcess(ChildProcess&& other) noexcept
        : m_process(std::move(other.m_process)), m_id(std::exchange(other.m_id, 0)) {}
    ChildProcess& operator=(ChildProcess&& other) noexcept {
        if (this != &other) {
            Kill();
            m_process = std::move(other.m_process);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running() const { return m_process && ::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT; }
    DWORD Id() const { return m_id; }
    HANDLE Handle() const { return m_process.Get(); }
    // Ends the process if it still runs, waits for it, and lets it go.
    void Kill() {
        if (Running()) {
            ::TerminateProcess(m_process.Get(), 0);
            ::WaitForSingleObject(m_process.Get(), 5000);
        }
        m_process.Reset();
        m_id = 0;
    }
    // Waits up to `timeout` for the process to end by itself; true when it has ended.
    bool WaitForExit(std::chrono::milliseconds timeout) const {
        return !m_process ||
               ::WaitForSingleObject(m_process.Get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
    }

private:
    win32::UniqueHandle m_process;
    DWORD m_id = 0;
};

// The first visible top-level window of process `pid` that `matches`, waiting up to `timeout` for
// one to appear; nullptr when none did.
inline HWND FindProcessWindow(DWORD pid, const std::function<bool(HWND)>& matches, std::chrono::milliseconds timeout) {
    struct Search {
        DWORD pid;
        const std::function<bool(HWND)>& matches;
        HWND found;
    } search{pid, matches, nullptr};
    WaitUntil(
        [&] {
            ::EnumWindows(
                [](HWND window, LPARAM param) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(param);
                    DWORD owner = 0;
                    ::GetWindowThreadProcessId(window, &owner);
                    if (owner != s->pid || !::IsWindowVisible(window) || !s->matches(window)) return TRUE;
                    s->found = window;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeout);
    return search.found;
}

// The same for the window with exactly this title (UTF-8).
inline HWND FindProcessWindow(DWORD pid, std::string_view title, std::chrono::milliseconds timeout) {
    return FindProcessWindow(
        pid, [title](HWND window) { return win32::WindowTextUtf8(window) == title; }, timeout);
}

}  // namespace orb::testing
