#pragma once
// Four pixels at a time: coverage in float lanes, and blends of packed premultiplied ARGB32 pixels
// in 16-bit lanes, rounded exactly as the pixel-by-pixel blend: x · a / 255 as (t + t / 256) / 256
// with t = x · a + 128.

#include <algorithm>
#include <cstdint>

#include <emmintrin.h>
#include <xmmintrin.h>

namespace platform::linux_impl {

/// Each lane clamped to 0 .. 1.
[[gnu::always_inline]] inline __m128 clampUnit(__m128 v) {
    return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
}

/// Per lane, `yes` where the mask is set, else `no`.
[[gnu::always_inline]] inline __m128 select(__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

/// bandCoverage per lane.
[[gnu::always_inline]] inline __m128 bandLanes(__m128 distance, float h) {
    return _mm_sub_ps(clampUnit(_mm_sub_ps(_mm_set1_ps(0.5f + h), distance)),
                      clampUnit(_mm_sub_ps(_mm_set1_ps(0.5f - h), distance)));
}

/// What the box filter of a half-plane's edge needs of the edge's unit normal, whose absolute
/// components are big ≥ small, per lane.
struct BoxFilter {
    __m128 half;  ///< half the pixel's extent along the normal
    __m128 flat;  ///< half the extent over which the share grows linearly
    __m128 area;  ///< 2 · big · small
    __m128 big;
};

[[gnu::always_inline]] inline BoxFilter boxFilter(__m128 big, __m128 small) {
    return BoxFilter{_mm_mul_ps(_mm_set1_ps(0.5f), _mm_add_ps(big, small)),
                     _mm_mul_ps(_mm_set1_ps(0.5f), _mm_sub_ps(big, small)),
                     _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(2.0f), big), small), big};
}

/// The share of a pixel's square (centred on 0) whose points lie at most t along the normal:
/// the box filter of a half-plane's edge, per lane.
[[gnu::always_inline]] inline __m128 boxShare(__m128 t, const BoxFilter& f) {
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 low = _mm_add_ps(t, f.half);
    const __m128 high = _mm_sub_ps(f.half, t);
    __m128 share = _mm_sub_ps(one, _mm_div_ps(_mm_mul_ps(high, high), f.area));
    share = select(_mm_cmple_ps(t, f.flat), _mm_add_ps(_mm_set1_ps(0.5f), _mm_div_ps(t, f.big)), share);
    share = select(_mm_cmplt_ps(t, _mm_sub_ps(_mm_setzero_ps(), f.flat)), _mm_div_ps(_mm_mul_ps(low, low), f.area),
                   share);
    share = select(_mm_cmpge_ps(t, f.half), one, share);
    return _mm_andnot_ps(_mm_cmple_ps(t, _mm_sub_ps(_mm_setzero_ps(), f.half)), share);
}

/// The share of a pixel covered by the band between −h and h along the normal whose centre lies
/// `offset` from the band's middle, per lane.
[[gnu::always_inline]] inline __m128 bandShare(__m128 offset, float h, const BoxFilter& f) {
    return _mm_sub_ps(boxShare(_mm_sub_ps(_mm_set1_ps(h), offset), f),
                      boxShare(_mm_sub_ps(_mm_set1_ps(-h), offset), f));
}

/// The first `lanes` (1 to 4) pixels from `at`, the other lanes 0: the end of a run, which may
/// stop short of four pixels.
[[gnu::always_inline]] inline __m128i loadPixels(const uint32_t* at, int lanes) {
    if (lanes >= 4) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    alignas(16) uint32_t held[4] = {0, 0, 0, 0};
    std::copy_n(at, lanes, held);
    return _mm_load_si128(reinterpret_cast<const __m128i*>(held));
}

/// Stores the first `lanes` (1 to 4) of the four pixels at `at`.
[[gnu::always_inline]] inline void storePixels(uint32_t* at, __m128i pixels, int lanes) {
    if (lanes >= 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pixels);
        return;
    }
    alignas(16) uint32_t held[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(held), pixels);
    std::copy_n(held, lanes, at);
}

/// Four packed 8-bit channels per 16-bit lane, times a / 255 per lane, rounded.
[[gnu::always_inline]] inline __m128i scaleLanes(__m128i x, __m128i a) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

/// `over` for four pixels at once, each at its own 8-bit coverage (0 keeps the pixel): the same
/// arithmetic in 16-bit lanes, so the result is identical to the scalar blend.
[[gnu::always_inline]] inline __m128i overFour(__m128i pixels, uint32_t source, __m128i coverage) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sourceLanes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(source)), zero);
    const __m128i sourceWide = _mm_unpacklo_epi64(sourceLanes, sourceLanes);
    // Each pixel's coverage spread over its four channel lanes.
    const __m128i cov16 = _mm_packs_epi32(coverage, coverage);  // c0 c1 c2 c3 c0 c1 c2 c3
    const __m128i spread = _mm_unpacklo_epi16(cov16, cov16);  // c0 c0 c1 c1 c2 c2 c3 c3
    const __m128i coverLow = _mm_unpacklo_epi32(spread, spread);  // c0 ×4, c1 ×4
    const __m128i coverHigh = _mm_unpackhi_epi32(spread, spread);  // c2 ×4, c3 ×4
    const __m128i s0 = scaleLanes(sourceWide, coverLow);
    const __m128i s1 = scaleLanes(sourceWide, coverHigh);
    // 255 − the scaled source's opacity, in every lane of its pixel (alpha is lane 3 of each four).
    const __m128i full = _mm_set1_epi16(255);
    const __m128i keep0 = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(s0, 0xFF), 0xFF));
    const __m128i keep1 = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(s1, 0xFF), 0xFF));
    const __m128i d0 = scaleLanes(_mm_unpacklo_epi8(pixels, zero), keep0);
    const __m128i d1 = scaleLanes(_mm_unpackhi_epi8(pixels, zero), keep1);
    return _mm_packus_epi16(_mm_add_epi16(s0, d0), _mm_add_epi16(s1, d1));
}

/// `over` for four pixels all at full coverage: overFour with coverage 255, whose scaling of the
/// source is exact and so left out.
[[gnu::always_inline]] inline __m128i overFourWhole(__m128i pixels, uint32_t source) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sourceLanes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(source)), zero);
    const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(255 - (source >> 24)));
    const __m128i sourceWide = _mm_unpacklo_epi64(sourceLanes, sourceLanes);
    const __m128i d0 = scaleLanes(_mm_unpacklo_epi8(pixels, zero), keep);
    const __m128i d1 = scaleLanes(_mm_unpackhi_epi8(pixels, zero), keep);
    return _mm_packus_epi16(_mm_add_epi16(sourceWide, d0), _mm_add_epi16(sourceWide, d1));
}

}  // namespace platform::linux_impl
