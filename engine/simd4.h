#pragma once
// SSE2 lanes for the loops over the tank lines, the allpass slots, the early-reflection taps and
// the stereo pair: four floats, four 32-bit integers, two doubles. Every arithmetic operation is
// the IEEE operation of the scalar code (no fused multiply-add, no approximations), so a lane
// computes exactly what the scalar expression would. Float8 (simd8.h) has the same verbs, so the
// kernels are written once for either width.

#include <cfloat>
#include <cstdint>

#if !defined(__SSE2__)
#error "the engine needs SSE2 (x86-64)"
#endif
#include <emmintrin.h>

namespace simd {

// The compiler's own vector types, for the comparisons and selects: written with them, a select
// of a comparison becomes and/andnot/or under SSE2 and one blend where the kernel is built for
// AVX2.
using FloatLanes4 = float __attribute__((vector_size(16)));
using IntLanes4 = int32_t __attribute__((vector_size(16)));
using DoubleLanes2 = double __attribute__((vector_size(16)));
using LongLanes2 = int64_t __attribute__((vector_size(16)));

/// Lane mask of four floats: all bits set where a comparison held.
struct Mask4 {
    IntLanes4 v;
};

/// Four 32-bit integers (delay indices, write positions).
struct Int4 {
    __m128i v;
    static Int4 load(const int32_t* p) { return {_mm_load_si128(reinterpret_cast<const __m128i*>(p))}; }  ///< aligned
    static Int4 splat(int32_t x) { return {_mm_set1_epi32(x)}; }
    void store(int32_t* p) const { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }  ///< aligned
};

/// Two doubles, for the stereo biquads and the saturator's double-precision branch.
struct Double2 {
    __m128d v;
    static constexpr int kLanes = 2;
    static Double2 splat(double x) { return {_mm_set1_pd(x)}; }
    static Double2 pair(double lane0, double lane1) { return {_mm_setr_pd(lane0, lane1)}; }
    static Double2 load(const double* p) { return {_mm_load_pd(p)}; }  ///< aligned
    void store(double* p) const { _mm_store_pd(p, v); }  ///< aligned
};
/// Lane mask of two doubles.
struct DoubleMask2 {
    LongLanes2 v;
};

/// Four floats in one SSE register.
struct Float4 {
    __m128 v;
    static constexpr int kLanes = 4;
    using Mask = Mask4;
    using Int = Int4;
    using Double = Double2;  ///< half the lanes, widened

    static Float4 load(const float* p) { return {_mm_load_ps(p)}; }  ///< 16-byte aligned
    static Float4 loadUnaligned(const float* p) { return {_mm_loadu_ps(p)}; }
    static Float4 splat(float x) { return {_mm_set1_ps(x)}; }
    static Float4 zero() { return {_mm_setzero_ps()}; }
    /// (a, b, c, d).
    static Float4 of(float a, float b, float c, float d) { return {_mm_setr_ps(a, b, c, d)}; }
    /// (a, b, 0, 0).
    static Float4 pair(float a, float b) { return {_mm_setr_ps(a, b, 0.0f, 0.0f)}; }
    /// (p[0], p[1], 0, 0).
    static Float4 loadPair(const float* p) { return {_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))}; }
    /// A lane mask stored as 32-bit integers (all bits set or clear), aligned.
    static Mask4 loadMask(const int32_t* p) {
        return {reinterpret_cast<IntLanes4>(_mm_load_si128(reinterpret_cast<const __m128i*>(p))) != 0};
    }
    void store(float* p) const { _mm_store_ps(p, v); }  ///< 16-byte aligned
    void storeUnaligned(float* p) const { _mm_storeu_ps(p, v); }
    /// Lanes 0 and 1 to p[0], p[1].
    void storePair(float* p) const { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v)); }
};

inline Float4 operator+(Float4 a, Float4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline Float4 operator-(Float4 a, Float4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline Float4 operator*(Float4 a, Float4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline Float4 operator/(Float4 a, Float4 b) { return {_mm_div_ps(a.v, b.v)}; }
inline Float4 abs(Float4 a) { return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)}; }
inline Mask4 operator<(Float4 a, Float4 b) { return {FloatLanes4(a.v) < FloatLanes4(b.v)}; }
inline Mask4 operator>(Float4 a, Float4 b) { return {FloatLanes4(a.v) > FloatLanes4(b.v)}; }
inline Mask4 operator>=(Float4 a, Float4 b) { return {FloatLanes4(a.v) >= FloatLanes4(b.v)}; }
inline Mask4 operator<=(Float4 a, Float4 b) { return {FloatLanes4(a.v) <= FloatLanes4(b.v)}; }
inline Mask4 operator&&(Mask4 a, Mask4 b) { return {a.v & b.v}; }
/// a where the mask is set, else b.
inline Float4 select(Mask4 m, Float4 a, Float4 b) { return {__m128(m.v ? FloatLanes4(a.v) : FloatLanes4(b.v))}; }
/// Lane bits of a mask, lane 0 in bit 0.
inline int maskBits(Mask4 m) { return _mm_movemask_ps(__m128(m.v)); }
/// Truncation toward zero, for |x| < 2^31.
inline Int4 truncateToInt(Float4 a) { return {_mm_cvttps_epi32(a.v)}; }
/// Truncation toward zero to whole numbers, for |x| < 2^31.
inline Float4 truncateToWhole(Float4 a) { return {_mm_cvtepi32_ps(_mm_cvttps_epi32(a.v))}; }

inline Int4 operator+(Int4 a, Int4 b) { return {_mm_add_epi32(a.v, b.v)}; }
inline Int4 operator-(Int4 a, Int4 b) { return {_mm_sub_epi32(a.v, b.v)}; }
/// All bits set in the lanes where a < b.
inline Int4 lessThan(Int4 a, Int4 b) { return {_mm_cmplt_epi32(a.v, b.v)}; }
/// b in the lanes where the mask is set, else 0.
inline Int4 maskedBy(Int4 mask, Int4 b) { return {_mm_and_si128(mask.v, b.v)}; }
/// a where the mask is clear, else 0.
inline Int4 clearedBy(Int4 mask, Int4 a) { return {_mm_andnot_si128(mask.v, a.v)}; }
/// index + length where index < 0, else index: a position behind a write index brought back
/// into a buffer of that length (for -length < index < length).
inline Int4 wrapNegative(Int4 index, Int4 length) { return index + maskedBy(lessThan(index, Int4::splat(0)), length); }
/// Lane bits of an integer mask, lane 0 in bit 0.
inline int maskBits(Int4 m) { return _mm_movemask_ps(_mm_castsi128_ps(m.v)); }

/// Four values, one from each buffer position: base[index[lane]].
inline Float4 gather(const float* base, Int4 index) {
    alignas(16) int32_t i[4];
    index.store(i);
    return {_mm_setr_ps(base[i[0]], base[i[1]], base[i[2]], base[i[3]])};
}

/// Lanes that are finite and not -0.
inline Mask4 isPlainFinite(Float4 x) {
    const IntLanes4 negativeZero = reinterpret_cast<IntLanes4>(x.v) == static_cast<int32_t>(0x80000000u);
    return {(FloatLanes4(abs(x).v) <= FLT_MAX) & ~negativeZero};
}

/// a0, b0, a1, b1, ... to p (aligned): the lanes of a and b interleaved.
inline void storeInterleaved(float* p, Float4 a, Float4 b) {
    _mm_store_ps(p, _mm_unpacklo_ps(a.v, b.v));
    _mm_store_ps(p + 4, _mm_unpackhi_ps(a.v, b.v));
}

/// base[index[lane]] = lane, for the four lanes in order.
inline void scatter(float* base, const int32_t* index, Float4 values) {
    alignas(16) float v[4];
    values.store(v);
    for (int lane = 0; lane < 4; ++lane) base[index[lane]] = v[lane];
}

/// Four runs of four consecutive floats, lane l's run at base + index[l], turned into four
/// vectors: the first, second, third and fourth float of every run.
inline void loadRunsTransposed(const float* base, const int32_t* index, Float4& first, Float4& second, Float4& third,
                               Float4& fourth) {
    __m128 r0 = _mm_loadu_ps(base + index[0]);
    __m128 r1 = _mm_loadu_ps(base + index[1]);
    __m128 r2 = _mm_loadu_ps(base + index[2]);
    __m128 r3 = _mm_loadu_ps(base + index[3]);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    first = {r0};
    second = {r1};
    third = {r2};
    fourth = {r3};
}
/// The same with a buffer per lane: lane l's run at bases[l] + index[l].
inline void loadRunsTransposed(const float* const* bases, const int32_t* index, Float4& first, Float4& second,
                               Float4& third, Float4& fourth) {
    __m128 r0 = _mm_loadu_ps(bases[0] + index[0]);
    __m128 r1 = _mm_loadu_ps(bases[1] + index[1]);
    __m128 r2 = _mm_loadu_ps(bases[2] + index[2]);
    __m128 r3 = _mm_loadu_ps(bases[3] + index[3]);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    first = {r0};
    second = {r1};
    third = {r2};
    fourth = {r3};
}

/// (a, b, c, d) -> (a + b, a - b, c + d, c - d): a butterfly of neighbouring lanes. x - y is
/// computed as x + (-y), which IEEE arithmetic defines to be the same number.
inline Float4 butterflyAdjacent(Float4 x) {
    const __m128 p = _mm_shuffle_ps(x.v, x.v, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 q = _mm_shuffle_ps(x.v, x.v, _MM_SHUFFLE(3, 3, 1, 1));
    return {_mm_add_ps(p, _mm_xor_ps(q, _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f)))};
}
/// (a, b, c, d) -> (a + c, b + d, a - c, b - d): a butterfly of lanes two apart.
inline Float4 butterflyPairs(Float4 x) {
    const __m128 p = _mm_movelh_ps(x.v, x.v);
    const __m128 q = _mm_movehl_ps(x.v, x.v);
    return {_mm_add_ps(p, _mm_xor_ps(q, _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f)))};
}

inline Double2 operator+(Double2 a, Double2 b) { return {_mm_add_pd(a.v, b.v)}; }
inline Double2 operator-(Double2 a, Double2 b) { return {_mm_sub_pd(a.v, b.v)}; }
inline Double2 operator*(Double2 a, Double2 b) { return {_mm_mul_pd(a.v, b.v)}; }
inline Double2 operator/(Double2 a, Double2 b) { return {_mm_div_pd(a.v, b.v)}; }
inline Double2 abs(Double2 a) { return {_mm_andnot_pd(_mm_set1_pd(-0.0), a.v)}; }
inline DoubleMask2 operator<(Double2 a, Double2 b) { return {DoubleLanes2(a.v) < DoubleLanes2(b.v)}; }
inline DoubleMask2 operator>(Double2 a, Double2 b) { return {DoubleLanes2(a.v) > DoubleLanes2(b.v)}; }
inline DoubleMask2 operator==(Double2 a, Double2 b) { return {DoubleLanes2(a.v) == DoubleLanes2(b.v)}; }
inline int maskBits(DoubleMask2 m) { return _mm_movemask_pd(__m128d(m.v)); }
/// True when both lanes hold +0 (all bits clear).
inline bool isPositiveZero(Double2 a) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castpd_si128(a.v), _mm_setzero_si128())) == 0xFFFF;
}
inline Double2 select(DoubleMask2 m, Double2 a, Double2 b) { return {__m128d(m.v ? DoubleLanes2(a.v) : DoubleLanes2(b.v))}; }
/// a where the mask is set, else 0.
inline Double2 keepWhere(DoubleMask2 m, Double2 a) { return {__m128d(m.v ? DoubleLanes2(a.v) : DoubleLanes2{})}; }
/// 2^k for the whole numbers k = bits(a) - bits(magic) held in the low mantissa bits of a, for
/// -1022 <= k <= 1023 (the exponent field built directly).
inline Double2 powerOfTwoFromRounded(Double2 a, Double2 magic) {
    const __m128i k = _mm_sub_epi64(_mm_castpd_si128(a.v), _mm_castpd_si128(magic.v));
    return {_mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi64(k, _mm_set1_epi64x(1023)), 52))};
}

/// Lanes 0-1 of a widened to double.
inline Double2 widenLow(Float4 a) { return {_mm_cvtps_pd(a.v)}; }
/// Lanes 2-3 of a widened to double.
inline Double2 widenHigh(Float4 a) { return {_mm_cvtps_pd(_mm_movehl_ps(a.v, a.v))}; }
/// Both halves rounded to float: lanes 0-1 from low, 2-3 from high.
inline Float4 narrow(Double2 low, Double2 high) { return {_mm_movelh_ps(_mm_cvtpd_ps(low.v), _mm_cvtpd_ps(high.v))}; }

}  // namespace simd
