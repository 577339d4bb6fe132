#pragma once

#include <chrono>
#include <thread>

// Polls `done` every few milliseconds until it holds or `limit` has passed; its last result.
// Tests wait for conditions with this, never for a fixed time.
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return done();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
