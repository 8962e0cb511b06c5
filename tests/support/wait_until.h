#pragma once
// Waiting for what another thread or process does: poll the condition itself, never sleep a guess.

#include <chrono>
#include <functional>

namespace testing_support {

/// How long a test waits for a condition before it fails. Generous: the suite also runs under
/// AddressSanitizer on loaded 2-core machines, and a wait that is met returns at once anyway.
inline constexpr std::chrono::milliseconds kPatience{30000};

/// Polls `condition` until it holds or `limit` has passed; returns its last answer.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience);

}  // namespace testing_support
