/*
 * Wraps the Win32 tick count, performance counter and scheduler calls; a counter difference
 * divided by the frequency gives a span in seconds.
 */
#include "platform/clock.h"

#include <windows.h>

namespace platform {

uint64_t monotonicMilliseconds() { return GetTickCount64(); }

int64_t performanceCounter() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

int64_t performanceFrequency() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

void yieldThread() { SwitchToThread(); }

void sleepMilliseconds(uint32_t ms) { Sleep(ms); }

}  // namespace platform
