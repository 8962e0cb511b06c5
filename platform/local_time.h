#pragma once
#include <cstddef>

namespace platform {

/// Writes the current local time, formatted with the strftime `format`, into `out` (zero
/// terminated). Returns the length written, 0 when it does not fit. No allocation after the
/// first call of the process (which may load the time-zone data).
std::size_t formatLocalTimeNow(char* out, std::size_t capacity, const char* format) noexcept;

}  // namespace platform
