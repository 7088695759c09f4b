#pragma once

#include "WorkQueues.h"

#include <chrono>
#include <functional>
#include <thread>

namespace zov::test {

// Pumps the main-thread queue, a millisecond apart, until done() holds; false when
// limit passed first. For background work whose completions come back to the test.
inline bool PumpWorkQueuesUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        PumpWorkQueues();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace zov::test
