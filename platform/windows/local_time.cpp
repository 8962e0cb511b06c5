/*
 * Formats Unix seconds as local time into the caller's buffer.
 */
#include "platform/local_time.h"

#include <time.h>

namespace platform {

// Returns the length without the terminator, or 0 when capacity is zero, the time can't be
// converted or the text doesn't fit.
std::size_t formatLocalTime(int64_t unixSeconds, char* out, std::size_t capacity, const char* format) noexcept {
    if (capacity == 0) return 0;
    // Keeps out a valid empty string if localtime_s fails.
    out[0] = '\0';
    const auto when = static_cast<time_t>(unixSeconds);
    tm local{};
    if (localtime_s(&local, &when) != 0) return 0;
    return strftime(out, capacity, format, &local);
}

std::size_t formatLocalTimeNow(char* out, std::size_t capacity, const char* format) noexcept {
    return formatLocalTime(unixTimeSeconds(), out, capacity, format);
}

int64_t unixTimeSeconds() noexcept { return static_cast<int64_t>(time(nullptr)); }

}  // namespace platform
