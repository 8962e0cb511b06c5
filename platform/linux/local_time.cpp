/*
 * Formats the current local time into the caller's buffer with strftime; a capacity of 0 leaves
 * the buffer untouched.
 */
#include "platform/local_time.h"

#include <time.h>

namespace platform {

std::size_t formatLocalTimeNow(char* out, std::size_t capacity, const char* format) noexcept {
    if (capacity == 0) return 0;
    out[0] = '\0';
    const time_t now = time(nullptr);
    tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    return strftime(out, capacity, format, &local);
}

}  // namespace platform
