#pragma once
// AVX2 lanes with the verbs of simd4.h: eight floats, eight 32-bit integers, four doubles.
// Everything here is compiled for AVX2 only (no FMA), so it may only run inside the kernels that
// are themselves built for AVX2 and chosen at run time when the CPU has it (block_kernels.cpp).

#include <cstdint>

#include <immintrin.h>

#include "engine/simd4.h"

// Every function below is built for AVX2 (each compiler has its own spelling for that).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace simd {

/// Lane mask of eight floats.
struct Mask8 {
    __m256 v;
};

/// Eight 32-bit integers.
struct Int8 {
    __m256i v;
    static Int8 load(const int32_t* p) { return {_mm256_load_si256(reinterpret_cast<const __m256i*>(p))}; }  ///< aligned
    static Int8 splat(int32_t x) { return {_mm256_set1_epi32(x)}; }
    void store(int32_t* p) const { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }  ///< aligned
};

/// Four doubles.
struct Double4 {
    __m256d v;
    static constexpr int kLanes = 4;
    static Double4 splat(double x) { return {_mm256_set1_pd(x)}; }
    static Double4 load(const double* p) { return {_mm256_load_pd(p)}; }  ///< aligned
    /// Four floats widened to double.
    static Double4 widen(Float4 a) { return {_mm256_cvtps_pd(a.v)}; }
    /// (low lanes 0-1, high lanes 2-3).
    static Double4 join(Double2 low, Double2 high) { return {_mm256_set_m128d(high.v, low.v)}; }
    void store(double* p) const { _mm256_store_pd(p, v); }  ///< aligned
};
struct DoubleMask4 {
    __m256d v;
};

/// Eight floats in one AVX register.
struct Float8 {
    __m256 v;
    static constexpr int kLanes = 8;
    using Mask = Mask8;
    using Int = Int8;
    using Double = Double4;

    static Float8 load(const float* p) { return {_mm256_load_ps(p)}; }  ///< 32-byte aligned
    static Float8 loadUnaligned(const float* p) { return {_mm256_loadu_ps(p)}; }
    static Float8 splat(float x) { return {_mm256_set1_ps(x)}; }
    static Float8 zero() { return {_mm256_setzero_ps()}; }
    static Mask8 loadMask(const int32_t* p) { return {_mm256_castsi256_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(p)))}; }
    void store(float* p) const { _mm256_store_ps(p, v); }  ///< 32-byte aligned
};

inline Float8 operator+(Float8 a, Float8 b) { return {_mm256_add_ps(a.v, b.v)}; }
inline Float8 operator-(Float8 a, Float8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
inline Float8 operator*(Float8 a, Float8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
inline Float8 operator/(Float8 a, Float8 b) { return {_mm256_div_ps(a.v, b.v)}; }
inline Float8 abs(Float8 a) { return {_mm256_andnot_ps(_mm256_set1_ps(-0.0f), a.v)}; }
inline Mask8 operator<(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
inline Mask8 operator>(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
inline Mask8 operator>=(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)}; }
inline Mask8 operator<=(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)}; }
inline Mask8 operator&&(Mask8 a, Mask8 b) { return {_mm256_and_ps(a.v, b.v)}; }
inline Float8 select(Mask8 m, Float8 a, Float8 b) { return {_mm256_blendv_ps(b.v, a.v, m.v)}; }
inline int maskBits(Mask8 m) { return _mm256_movemask_ps(m.v); }
inline Int8 truncateToInt(Float8 a) { return {_mm256_cvttps_epi32(a.v)}; }
/// floorOf (primitives.h) on every lane: floor, with -0 turned into +0 as floorOf does.
inline Float8 floorOfLanes(Float8 a) {
    return {_mm256_add_ps(_mm256_round_ps(a.v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC), _mm256_setzero_ps())};
}
inline Float8 truncateToWhole(Float8 a) { return {_mm256_cvtepi32_ps(_mm256_cvttps_epi32(a.v))}; }

inline Int8 operator+(Int8 a, Int8 b) { return {_mm256_add_epi32(a.v, b.v)}; }
inline Int8 operator-(Int8 a, Int8 b) { return {_mm256_sub_epi32(a.v, b.v)}; }
inline Int8 lessThan(Int8 a, Int8 b) { return {_mm256_cmpgt_epi32(b.v, a.v)}; }
inline Int8 maskedBy(Int8 mask, Int8 b) { return {_mm256_and_si256(mask.v, b.v)}; }
inline Int8 clearedBy(Int8 mask, Int8 a) { return {_mm256_andnot_si256(mask.v, a.v)}; }
/// wrapNegative of simd4.h: as unsigned numbers a negative index is the larger of the two.
inline Int8 wrapNegative(Int8 index, Int8 length) { return {_mm256_min_epu32(index.v, _mm256_add_epi32(index.v, length.v))}; }
inline int maskBits(Int8 m) { return _mm256_movemask_ps(_mm256_castsi256_ps(m.v)); }

inline void storeInterleaved(float* p, Float8 a, Float8 b) {
    const __m256 low = _mm256_unpacklo_ps(a.v, b.v);   // a0 b0 a1 b1 | a4 b4 a5 b5
    const __m256 high = _mm256_unpackhi_ps(a.v, b.v);  // a2 b2 a3 b3 | a6 b6 a7 b7
    _mm256_store_ps(p, _mm256_permute2f128_ps(low, high, 0x20));
    _mm256_store_ps(p + 8, _mm256_permute2f128_ps(low, high, 0x31));
}

/// base[index[lane]] = lane, for the eight lanes in order.
inline void scatter(float* base, const int32_t* index, Float8 values) {
    const __m128 low = _mm256_castps256_ps128(values.v);
    const __m128 high = _mm256_extractf128_ps(values.v, 1);
    _mm_store_ss(base + index[0], low);
    _MM_EXTRACT_FLOAT(base[index[1]], low, 1);
    _MM_EXTRACT_FLOAT(base[index[2]], low, 2);
    _MM_EXTRACT_FLOAT(base[index[3]], low, 3);
    _mm_store_ss(base + index[4], high);
    _MM_EXTRACT_FLOAT(base[index[5]], high, 1);
    _MM_EXTRACT_FLOAT(base[index[6]], high, 2);
    _MM_EXTRACT_FLOAT(base[index[7]], high, 3);
}

inline Float8 gather(const float* base, Int8 index) { return {_mm256_i32gather_ps(base, index.v, 4)}; }

namespace detail {
inline void transposeRuns(__m128 a0, __m128 a1, __m128 a2, __m128 a3, __m128 b0, __m128 b1, __m128 b2, __m128 b3,
                          Float8& first, Float8& second, Float8& third, Float8& fourth) {
    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
    first = {_mm256_set_m128(b0, a0)};
    second = {_mm256_set_m128(b1, a1)};
    third = {_mm256_set_m128(b2, a2)};
    fourth = {_mm256_set_m128(b3, a3)};
}
}  // namespace detail

inline void loadRunsTransposed(const float* base, const int32_t* index, Float8& first, Float8& second, Float8& third,
                               Float8& fourth) {
    detail::transposeRuns(_mm_loadu_ps(base + index[0]), _mm_loadu_ps(base + index[1]), _mm_loadu_ps(base + index[2]),
                          _mm_loadu_ps(base + index[3]), _mm_loadu_ps(base + index[4]), _mm_loadu_ps(base + index[5]),
                          _mm_loadu_ps(base + index[6]), _mm_loadu_ps(base + index[7]), first, second, third, fourth);
}
inline void loadRunsTransposed(const float* const* bases, const int32_t* index, Float8& first, Float8& second,
                               Float8& third, Float8& fourth) {
    detail::transposeRuns(_mm_loadu_ps(bases[0] + index[0]), _mm_loadu_ps(bases[1] + index[1]),
                          _mm_loadu_ps(bases[2] + index[2]), _mm_loadu_ps(bases[3] + index[3]),
                          _mm_loadu_ps(bases[4] + index[4]), _mm_loadu_ps(bases[5] + index[5]),
                          _mm_loadu_ps(bases[6] + index[6]), _mm_loadu_ps(bases[7] + index[7]), first, second, third,
                          fourth);
}

/// butterflyAdjacent in each half.
inline Float8 butterflyAdjacent(Float8 x) {
    const __m256 p = _mm256_shuffle_ps(x.v, x.v, _MM_SHUFFLE(2, 2, 0, 0));
    const __m256 q = _mm256_shuffle_ps(x.v, x.v, _MM_SHUFFLE(3, 3, 1, 1));
    return {_mm256_add_ps(p, _mm256_xor_ps(q, _mm256_setr_ps(0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f)))};
}
/// butterflyPairs in each half.
inline Float8 butterflyPairs(Float8 x) {
    const __m256 p = _mm256_shuffle_ps(x.v, x.v, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 q = _mm256_shuffle_ps(x.v, x.v, _MM_SHUFFLE(3, 2, 3, 2));
    return {_mm256_add_ps(p, _mm256_xor_ps(q, _mm256_setr_ps(0.0f, 0.0f, -0.0f, -0.0f, 0.0f, 0.0f, -0.0f, -0.0f)))};
}
/// (low, high) -> (low + high, low - high): a butterfly of the two halves.
inline Float8 butterflyHalves(Float8 x) {
    const __m256 p = _mm256_permute2f128_ps(x.v, x.v, 0x00);
    const __m256 q = _mm256_permute2f128_ps(x.v, x.v, 0x11);
    return {_mm256_add_ps(p, _mm256_xor_ps(q, _mm256_setr_ps(0.0f, 0.0f, 0.0f, 0.0f, -0.0f, -0.0f, -0.0f, -0.0f)))};
}

inline Double4 operator+(Double4 a, Double4 b) { return {_mm256_add_pd(a.v, b.v)}; }
inline Double4 operator-(Double4 a, Double4 b) { return {_mm256_sub_pd(a.v, b.v)}; }
inline Double4 operator*(Double4 a, Double4 b) { return {_mm256_mul_pd(a.v, b.v)}; }
inline Double4 operator/(Double4 a, Double4 b) { return {_mm256_div_pd(a.v, b.v)}; }
inline Double4 abs(Double4 a) { return {_mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v)}; }
inline DoubleMask4 operator<(Double4 a, Double4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
inline DoubleMask4 operator>(Double4 a, Double4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ)}; }
inline DoubleMask4 operator==(Double4 a, Double4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
inline int maskBits(DoubleMask4 m) { return _mm256_movemask_pd(m.v); }
inline Double4 select(DoubleMask4 m, Double4 a, Double4 b) { return {_mm256_blendv_pd(b.v, a.v, m.v)}; }
inline Double4 keepWhere(DoubleMask4 m, Double4 a) { return {_mm256_and_pd(m.v, a.v)}; }
inline Double4 powerOfTwoFromRounded(Double4 a, Double4 magic) {
    const __m256i k = _mm256_sub_epi64(_mm256_castpd_si256(a.v), _mm256_castpd_si256(magic.v));
    return {_mm256_castsi256_pd(_mm256_slli_epi64(_mm256_add_epi64(k, _mm256_set1_epi64x(1023)), 52))};
}

/// Four doubles rounded to float.
inline Float4 narrowToFloat4(Double4 a) { return {_mm256_cvtpd_ps(a.v)}; }
/// Lanes 0-1.
inline Double2 lowHalf(Double4 a) { return {_mm256_castpd256_pd128(a.v)}; }
/// Lanes 2-3.
inline Double2 highHalf(Double4 a) { return {_mm256_extractf128_pd(a.v, 1)}; }
/// The lanes of a where `keep` is set (bit per lane), else those of b.
inline Double4 blendLanes(int keep, Double4 a, Double4 b) {
    const __m256i lanes = _mm256_setr_epi64x(keep & 1 ? -1 : 0, keep & 2 ? -1 : 0, keep & 4 ? -1 : 0, keep & 8 ? -1 : 0);
    return {_mm256_blendv_pd(b.v, a.v, _mm256_castsi256_pd(lanes))};
}

inline Double4 widenLow(Float8 a) { return {_mm256_cvtps_pd(_mm256_castps256_ps128(a.v))}; }
inline Double4 widenHigh(Float8 a) { return {_mm256_cvtps_pd(_mm256_extractf128_ps(a.v, 1))}; }
inline Float8 narrow(Double4 low, Double4 high) { return {_mm256_set_m128(_mm256_cvtpd_ps(high.v), _mm256_cvtpd_ps(low.v))}; }

}  // namespace simd

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
