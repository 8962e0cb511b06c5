/*
 * Polls on the calling thread against the steady clock, which changes of the system time do not
 * move.
 */
#include "tests/support/wait_until.h"

#include <thread>

namespace testing_support {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(5);

}  // namespace

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(kPollInterval);
    }
    // A last look after the deadline, so a zero limit still tests once.
    return condition();
}

}  // namespace testing_support
