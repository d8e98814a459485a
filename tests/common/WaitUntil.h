#pragma once
// Waiting for something another program or the system does a moment later.
#include <chrono>
#include <functional>
#include <thread>

namespace orb::testing {

// Polls `condition` every 50 ms until it holds or `timeout` passes; true when it held.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace orb::testing
