#pragma once
// Waits on another thread for a dialog (class #32770) of a given thread and hands it to a
// callback, so a test can answer a modal box its own thread is blocked in. Gives up after a
// generous while so that a missing dialog fails the test instead of hanging it.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace orb::testing {

class DialogWatcher {
public:
    DialogWatcher(DWORD thread, std::function<void(HWND)> act)
        : m_thread(thread), m_act(std::move(act)), m_worker([this] { Run(); }) {}
    ~DialogWatcher() {
        m_stop = true;
        m_worker.join();
    }
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;

    bool Found() const { return m_found; }

private:
    static BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
        wchar_t className[16] = {};
        ::GetClassNameW(window, className, 16);
        if (std::wstring(className) == L"#32770" && ::IsWindowVisible(window)) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }
    void Run() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!m_stop && std::chrono::steady_clock::now() < giveUp) {
            HWND dialog = nullptr;
            ::EnumThreadWindows(m_thread, &FindDialog, reinterpret_cast<LPARAM>(&dialog));
            if (dialog != nullptr) {
                // Let the dialog finish its start-up before it is driven.
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                m_act(dialog);
                m_found = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    DWORD m_thread;
    std::function<void(HWND)> m_act;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_found{false};
    std::thread m_worker;
};

}  // namespace orb::testing
