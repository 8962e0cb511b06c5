/*
 * Blends a row of pixels at a constant opacity, eight at a time with AVX2 or one by one where the
 * processor lacks it. Both ways use the same rounding, so the pixels left over after the last
 * group of eight match their neighbours.
 */
#include "platform/linux/opacity_blend.h"

#include <immintrin.h>

namespace platform::linux_impl {

namespace {

// For 200 · 128, t is 25728 and the result 100.
uint32_t times255(uint32_t x, uint32_t y) {
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Opaque black at m = 128 over white: alpha is 128, each colour channel becomes 0 + 127, and the
// result is 0xFF7F7F7F.
uint32_t overPixel(uint32_t d, uint32_t s, uint32_t m) {
    if (s == 0) return d;
    const uint32_t alpha = times255(s >> 24, m);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sum = times255((s >> shift) & 0xFF, m) + times255((d >> shift) & 0xFF, 255 - alpha);
        out |= (sum > 255 ? 255 : sum) << shift;
    }
    return out;
}

// x · y / 255 rounded, per 16-bit lane.
[[gnu::target("avx2")]] inline __m256i times255Lanes(__m256i x, __m256i y) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    // The high half of t · 257 equals (t + t / 256) / 256; t is at most 65153, so it fits 16 bits.
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x0101));
}

// Four pixels in 16-bit lanes: the source at the opacity over the target.
[[gnu::target("avx2")]] inline __m256i overLanes(__m256i d, __m256i s, __m256i m) {
    const __m256i scaled = times255Lanes(s, m);
    // Copies each pixel's alpha lane over its four lanes.
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(scaled, 0xFF), 0xFF);
    const __m256i rest = times255Lanes(d, _mm256_xor_si256(alpha, _mm256_set1_epi16(0xFF)));
    return _mm256_min_epu16(_mm256_add_epi16(scaled, rest), _mm256_set1_epi16(0xFF));
}

[[gnu::target("avx2")]] void overAtOpacityWide(uint32_t* target, const uint32_t* source, int count, uint8_t opacity) {
    const __m256i m = _mm256_set1_epi16(opacity);
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        if (_mm256_testz_si256(s, s)) continue;  // nothing to add: the target stays
        __m256i* at = reinterpret_cast<__m256i*>(target + i);
        const __m256i d = _mm256_loadu_si256(at);
        const __m256i low = overLanes(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero), m);
        const __m256i high = overLanes(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero), m);
        // Unpacking and packing both work within 128-bit halves, so the pixels return to their
        // order.
        _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
    }
    for (; i < count; ++i) target[i] = overPixel(target[i], source[i], opacity);
}

}  // namespace

bool opacityBlendAvailable() { return __builtin_cpu_supports("avx2"); }

void overAtOpacity(uint32_t* target, const uint32_t* source, int count, uint8_t opacity) {
    if (opacityBlendAvailable()) {
        overAtOpacityWide(target, source, count, opacity);
        return;
    }
    for (int i = 0; i < count; ++i) target[i] = overPixel(target[i], source[i], opacity);
}

}  // namespace platform::linux_impl
