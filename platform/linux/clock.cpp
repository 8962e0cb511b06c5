/*
 * Supplies monotonic time in milliseconds and as a nanosecond counter, whose frequency is
 * therefore 1000000000, and lets a thread yield or sleep.
 */
#include "platform/clock.h"

#include <sched.h>
#include <time.h>

namespace platform {

namespace {
int64_t monotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
}  // namespace

uint64_t monotonicMilliseconds() { return static_cast<uint64_t>(monotonicNanoseconds() / 1000000LL); }

int64_t performanceCounter() { return monotonicNanoseconds(); }

int64_t performanceFrequency() { return 1000000000LL; }

void yieldThread() { sched_yield(); }

void sleepMilliseconds(uint32_t ms) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted nanosleep stores the time left in ts, so the loop sleeps only the remainder.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

}  // namespace platform
