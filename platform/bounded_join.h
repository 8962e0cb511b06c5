#pragma once
// Joining two strings into a fixed buffer, for the platform code's paths on the fault path (no
// allocation).
#include <cstddef>
#include <cstring>

namespace platform {

/// Writes `first` then `second` into `out`; false, leaving `out` unchanged, when they do not fit.
inline bool joinInto(char* out, std::size_t capacity, const char* first, const char* second) noexcept {
    const std::size_t a = std::strlen(first);
    const std::size_t b = std::strlen(second);
    if (a + b + 1 > capacity) return false;
    std::memcpy(out, first, a);
    std::memcpy(out + a, second, b);
    out[a + b] = '\0';
    return true;
}

}  // namespace platform
