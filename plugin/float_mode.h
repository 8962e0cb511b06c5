#pragma once
#include <xmmintrin.h>

/// Flush-to-zero and denormals-are-zero for one scope; the caller's MXCSR is restored on exit.
class ScopedDenormalMode {
public:
    static constexpr unsigned kFlushBits = 0x8040;  // FTZ (bit 15) | DAZ (bit 6)
    ScopedDenormalMode() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushBits); }
    ~ScopedDenormalMode() { _mm_setcsr(saved_); }
    ScopedDenormalMode(const ScopedDenormalMode&) = delete;
    ScopedDenormalMode& operator=(const ScopedDenormalMode&) = delete;

private:
    unsigned saved_;
};
