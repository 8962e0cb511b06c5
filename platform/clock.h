#pragma once
#include <cstdint>

namespace platform {

/// Milliseconds of a monotonic clock (the tick count of the rate-change wait).
uint64_t monotonicMilliseconds();

/// High-resolution monotonic counter and its ticks per second (editor animation timing).
int64_t performanceCounter();
int64_t performanceFrequency();

/// Gives the rest of this time slice to another ready thread.
void yieldThread();

/// Sleeps at least the given number of milliseconds.
void sleepMilliseconds(uint32_t ms);

}  // namespace platform
