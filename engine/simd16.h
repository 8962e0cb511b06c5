#pragma once
// AVX-512 lanes with the verbs of simd4.h, for the tank and the allpass reads: sixteen floats,
// sixteen 32-bit integers, eight doubles. Every operation is the IEEE operation of the scalar
// code, as in the narrower lanes. Compiled for AVX-512 (F, DQ, VL, BW) only, so it may only run
// inside the kernels built for it and chosen at run time when the CPU has it
// (block_kernels.cpp). Loads and stores accept any alignment. Where an intrinsic would start
// from an undefined register (which g++ 12 reports as uninitialized), its zero-masked form
// with every lane selected is used: the same instruction.

#include <cstdint>

#include <immintrin.h>

#include "engine/simd8.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512dq,avx512vl,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512dq,avx512vl,avx512bw")
#endif

namespace simd {

struct Mask16 {
    __mmask16 m;
};

struct Int16 {
    __m512i v;
    static Int16 load(const int32_t* p) { return {_mm512_loadu_si512(p)}; }
    static Int16 splat(int32_t x) { return {_mm512_set1_epi32(x)}; }
    void store(int32_t* p) const { _mm512_storeu_si512(p, v); }
};

struct Double8 {
    __m512d v;
    static constexpr int kLanes = 8;
    static Double8 splat(double x) { return {_mm512_set1_pd(x)}; }
    static Double8 load(const double* p) { return {_mm512_loadu_pd(p)}; }
    void store(double* p) const { _mm512_storeu_pd(p, v); }
};
struct DoubleMask8 {
    __mmask8 m;
};

struct Float16 {
    __m512 v;
    static constexpr int kLanes = 16;
    using Mask = Mask16;
    using Int = Int16;
    using Double = Double8;

    static Float16 load(const float* p) { return {_mm512_loadu_ps(p)}; }
    static Float16 loadUnaligned(const float* p) { return {_mm512_loadu_ps(p)}; }
    static Float16 splat(float x) { return {_mm512_set1_ps(x)}; }
    static Float16 zero() { return {_mm512_setzero_ps()}; }
    /// A lane mask stored as 32-bit integers (all bits set or clear).
    static Mask16 loadMask(const int32_t* p) {
        const __m512i lanes = _mm512_loadu_si512(p);
        return {_mm512_test_epi32_mask(lanes, lanes)};
    }
    void store(float* p) const { _mm512_storeu_ps(p, v); }
};

inline Float16 operator+(Float16 a, Float16 b) { return {_mm512_add_ps(a.v, b.v)}; }
inline Float16 operator-(Float16 a, Float16 b) { return {_mm512_sub_ps(a.v, b.v)}; }
inline Float16 operator*(Float16 a, Float16 b) { return {_mm512_mul_ps(a.v, b.v)}; }
inline Float16 operator/(Float16 a, Float16 b) { return {_mm512_div_ps(a.v, b.v)}; }
inline Float16 abs(Float16 a) {
    return {_mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a.v), _mm512_set1_epi32(0x7FFFFFFF)))};
}
inline Mask16 operator<(Float16 a, Float16 b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_LT_OQ)}; }
inline Mask16 operator>(Float16 a, Float16 b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_GT_OQ)}; }
inline Mask16 operator>=(Float16 a, Float16 b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_GE_OQ)}; }
inline Mask16 operator<=(Float16 a, Float16 b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_LE_OQ)}; }
inline Mask16 operator&&(Mask16 a, Mask16 b) { return {static_cast<__mmask16>(a.m & b.m)}; }
inline Float16 select(Mask16 m, Float16 a, Float16 b) { return {_mm512_mask_blend_ps(m.m, b.v, a.v)}; }
inline int maskBits(Mask16 m) { return static_cast<int>(m.m); }
inline Int16 truncateToInt(Float16 a) { return {_mm512_maskz_cvttps_epi32(0xFFFF, a.v)}; }
inline Float16 truncateToWhole(Float16 a) { return {_mm512_maskz_cvtepi32_ps(0xFFFF, truncateToInt(a).v)}; }

inline Int16 operator+(Int16 a, Int16 b) { return {_mm512_add_epi32(a.v, b.v)}; }
inline Int16 operator-(Int16 a, Int16 b) { return {_mm512_sub_epi32(a.v, b.v)}; }
inline Int16 lessThan(Int16 a, Int16 b) { return {_mm512_movm_epi32(_mm512_cmplt_epi32_mask(a.v, b.v))}; }
inline Int16 maskedBy(Int16 mask, Int16 b) { return {_mm512_and_si512(mask.v, b.v)}; }
inline Int16 clearedBy(Int16 mask, Int16 a) { return {_mm512_maskz_andnot_epi32(0xFFFF, mask.v, a.v)}; }
/// wrapNegative of simd4.h: as unsigned numbers a negative index is the larger of the two.
inline Int16 wrapNegative(Int16 index, Int16 length) {
    return {_mm512_maskz_min_epu32(0xFFFF, index.v, _mm512_add_epi32(index.v, length.v))};
}
inline int maskBits(Int16 m) { return static_cast<int>(_mm512_movepi32_mask(m.v)); }

/// base[index[lane]] = lane, for the sixteen lanes in order.
inline void scatter(float* base, const int32_t* index, Float16 values) {
    float v[16];
    values.store(v);
    for (int lane = 0; lane < 16; ++lane) base[index[lane]] = v[lane];
}

/// loadRunsTransposed of simd4.h for sixteen runs, lane l's run at bases[l] + index[l].
inline void loadRunsTransposed(const float* const* bases, const int32_t* index, Float16& first, Float16& second,
                               Float16& third, Float16& fourth) {
    Float8 low[4];
    Float8 high[4];
    loadRunsTransposed(bases, index, low[0], low[1], low[2], low[3]);
    loadRunsTransposed(bases + 8, index + 8, high[0], high[1], high[2], high[3]);
    const auto join = [](Float8 a, Float8 b) {
        return Float16{_mm512_maskz_insertf32x8(0xFFFF, _mm512_maskz_insertf32x8(0xFFFF, _mm512_setzero_ps(), a.v, 0), b.v, 1)};
    };
    first = join(low[0], high[0]);
    second = join(low[1], high[1]);
    third = join(low[2], high[2]);
    fourth = join(low[3], high[3]);
}

namespace detail {
// p + q with q's sign flipped in the lanes of `negate`: a butterfly once p and q are placed.
inline Float16 butterfly(__m512 p, __m512 q, __mmask16 negate) {
    return {_mm512_add_ps(p, _mm512_mask_xor_ps(q, negate, q, _mm512_set1_ps(-0.0f)))};
}
}  // namespace detail

/// butterflyAdjacent of simd4.h in every group of four.
inline Float16 butterflyAdjacent(Float16 x) {
    return detail::butterfly(_mm512_shuffle_ps(x.v, x.v, _MM_SHUFFLE(2, 2, 0, 0)),
                             _mm512_shuffle_ps(x.v, x.v, _MM_SHUFFLE(3, 3, 1, 1)), 0xAAAA);
}
/// butterflyPairs of simd4.h in every group of four.
inline Float16 butterflyPairs(Float16 x) {
    return detail::butterfly(_mm512_shuffle_ps(x.v, x.v, _MM_SHUFFLE(1, 0, 1, 0)),
                             _mm512_shuffle_ps(x.v, x.v, _MM_SHUFFLE(3, 2, 3, 2)), 0xCCCC);
}
/// Lanes four apart: groups (a, b) -> (a + b, a - b) in each half.
inline Float16 butterflyQuads(Float16 x) {
    return detail::butterfly(_mm512_maskz_shuffle_f32x4(0xFFFF, x.v, x.v, _MM_SHUFFLE(2, 2, 0, 0)),
                             _mm512_maskz_shuffle_f32x4(0xFFFF, x.v, x.v, _MM_SHUFFLE(3, 3, 1, 1)), 0xF0F0);
}
/// Lanes eight apart: (low, high) -> (low + high, low - high).
inline Float16 butterflyHalves(Float16 x) {
    return detail::butterfly(_mm512_maskz_shuffle_f32x4(0xFFFF, x.v, x.v, _MM_SHUFFLE(1, 0, 1, 0)),
                             _mm512_maskz_shuffle_f32x4(0xFFFF, x.v, x.v, _MM_SHUFFLE(3, 2, 3, 2)), 0xFF00);
}

inline Double8 operator+(Double8 a, Double8 b) { return {_mm512_add_pd(a.v, b.v)}; }
inline Double8 operator-(Double8 a, Double8 b) { return {_mm512_sub_pd(a.v, b.v)}; }
inline Double8 operator*(Double8 a, Double8 b) { return {_mm512_mul_pd(a.v, b.v)}; }
inline Double8 operator/(Double8 a, Double8 b) { return {_mm512_div_pd(a.v, b.v)}; }
inline Double8 abs(Double8 a) {
    return {_mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(a.v), _mm512_set1_epi64(0x7FFFFFFFFFFFFFFFll)))};
}
inline DoubleMask8 operator<(Double8 a, Double8 b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ)}; }
inline DoubleMask8 operator>(Double8 a, Double8 b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_GT_OQ)}; }
inline DoubleMask8 operator==(Double8 a, Double8 b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_EQ_OQ)}; }
inline int maskBits(DoubleMask8 m) { return static_cast<int>(m.m); }
inline Double8 select(DoubleMask8 m, Double8 a, Double8 b) { return {_mm512_mask_blend_pd(m.m, b.v, a.v)}; }
inline Double8 keepWhere(DoubleMask8 m, Double8 a) { return {_mm512_maskz_mov_pd(m.m, a.v)}; }
inline Double8 powerOfTwoFromRounded(Double8 a, Double8 magic) {
    const __m512i k = _mm512_sub_epi64(_mm512_castpd_si512(a.v), _mm512_castpd_si512(magic.v));
    return {_mm512_castsi512_pd(_mm512_maskz_slli_epi64(0xFF, _mm512_add_epi64(k, _mm512_set1_epi64(1023)), 52))};
}

inline Double8 widenLow(Float16 a) { return {_mm512_maskz_cvtps_pd(0xFF, _mm512_maskz_extractf32x8_ps(0xFF, a.v, 0))}; }
inline Double8 widenHigh(Float16 a) { return {_mm512_maskz_cvtps_pd(0xFF, _mm512_maskz_extractf32x8_ps(0xFF, a.v, 1))}; }
inline Float16 narrow(Double8 low, Double8 high) {
    const __m512 lowHalf = _mm512_maskz_insertf32x8(0xFFFF, _mm512_setzero_ps(), _mm512_maskz_cvtpd_ps(0xFF, low.v), 0);
    return {_mm512_maskz_insertf32x8(0xFFFF, lowHalf, _mm512_maskz_cvtpd_ps(0xFF, high.v), 1)};
}

}  // namespace simd

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
