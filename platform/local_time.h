#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

/// Writes the current local time, formatted with the strftime `format`, into `out` (zero
/// terminated). Returns the length written, 0 when it does not fit. No allocation after the
/// first call of the process (which may load the time-zone data).
std::size_t formatLocalTimeNow(char* out, std::size_t capacity, const char* format) noexcept;

/// The current time in whole seconds since 1970-01-01 00:00 UTC.
int64_t unixTimeSeconds() noexcept;

/// formatLocalTimeNow for a given time in seconds since 1970 UTC, so that several texts can show
/// the same instant.
std::size_t formatLocalTime(int64_t unixSeconds, char* out, std::size_t capacity, const char* format) noexcept;

}  // namespace platform
