#pragma once
// Four-lane float arithmetic for the loops over the tank lines. Every operation is the IEEE
// single-precision operation of the scalar code (no fused multiply-add, no approximations), so a
// lane computes exactly what the scalar expression would.

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__SSE2__)

/// Four floats in one SSE register.
struct Float4 {
    __m128 v;
};
/// Lane mask: all bits set where a comparison held.
struct Mask4 {
    __m128 v;
};

inline Float4 load4(const float* p) { return {_mm_load_ps(p)}; }  ///< 16-byte aligned
inline Float4 loadUnaligned4(const float* p) { return {_mm_loadu_ps(p)}; }
inline void store4(float* p, Float4 a) { _mm_store_ps(p, a.v); }
inline Float4 splat4(float x) { return {_mm_set1_ps(x)}; }
inline Float4 operator+(Float4 a, Float4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline Float4 operator-(Float4 a, Float4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline Float4 operator*(Float4 a, Float4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline Float4 operator/(Float4 a, Float4 b) { return {_mm_div_ps(a.v, b.v)}; }
inline Float4 abs4(Float4 a) { return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)}; }
inline Mask4 operator<(Float4 a, Float4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline Mask4 operator>(Float4 a, Float4 b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
inline Mask4 operator>=(Float4 a, Float4 b) { return {_mm_cmpge_ps(a.v, b.v)}; }
inline Mask4 operator<=(Float4 a, Float4 b) { return {_mm_cmple_ps(a.v, b.v)}; }
inline Mask4 operator&&(Mask4 a, Mask4 b) { return {_mm_and_ps(a.v, b.v)}; }
/// a where the mask is set, else b.
inline Float4 select4(Mask4 m, Float4 a, Float4 b) { return {_mm_or_ps(_mm_and_ps(m.v, a.v), _mm_andnot_ps(m.v, b.v))}; }
/// Truncation toward zero to integers and back, for |x| < 2^31.
inline Float4 truncateToWhole4(Float4 a) { return {_mm_cvtepi32_ps(_mm_cvttps_epi32(a.v))}; }
/// Lane bits of a mask, lane 0 in bit 0.
inline int maskBits4(Mask4 m) { return _mm_movemask_ps(m.v); }

#else

struct Float4 {
    float v[4];
};
struct Mask4 {
    bool v[4];
};

inline Float4 load4(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline Float4 loadUnaligned4(const float* p) { return load4(p); }
inline void store4(float* p, Float4 a) {
    for (int i = 0; i < 4; ++i) p[i] = a.v[i];
}
inline Float4 splat4(float x) { return {{x, x, x, x}}; }
#define NIMBRA_LANEWISE(op)                                   \
    Float4 r;                                                 \
    for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] op b.v[i];    \
    return r;
inline Float4 operator+(Float4 a, Float4 b) { NIMBRA_LANEWISE(+) }
inline Float4 operator-(Float4 a, Float4 b) { NIMBRA_LANEWISE(-) }
inline Float4 operator*(Float4 a, Float4 b) { NIMBRA_LANEWISE(*) }
inline Float4 operator/(Float4 a, Float4 b) { NIMBRA_LANEWISE(/) }
#undef NIMBRA_LANEWISE
#define NIMBRA_COMPARE(op)                                    \
    Mask4 r;                                                  \
    for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] op b.v[i];    \
    return r;
inline Mask4 operator<(Float4 a, Float4 b) { NIMBRA_COMPARE(<) }
inline Mask4 operator>(Float4 a, Float4 b) { NIMBRA_COMPARE(>) }
inline Mask4 operator>=(Float4 a, Float4 b) { NIMBRA_COMPARE(>=) }
inline Mask4 operator<=(Float4 a, Float4 b) { NIMBRA_COMPARE(<=) }
#undef NIMBRA_COMPARE
inline Float4 abs4(Float4 a) {
    for (float& x : a.v) x = std::fabs(x);
    return a;
}
inline Mask4 operator&&(Mask4 a, Mask4 b) {
    for (int i = 0; i < 4; ++i) a.v[i] = a.v[i] && b.v[i];
    return a;
}
inline Float4 select4(Mask4 m, Float4 a, Float4 b) {
    for (int i = 0; i < 4; ++i) b.v[i] = m.v[i] ? a.v[i] : b.v[i];
    return b;
}
inline Float4 truncateToWhole4(Float4 a) {
    for (float& x : a.v) x = static_cast<float>(static_cast<int32_t>(x));
    return a;
}
inline int maskBits4(Mask4 m) { return (m.v[0] ? 1 : 0) | (m.v[1] ? 2 : 0) | (m.v[2] ? 4 : 0) | (m.v[3] ? 8 : 0); }

#endif
