#pragma once
// The stereo pair as two lanes of one register (left in lane 0, right in lane 1), for the
// stages that treat both channels alike: the input filters, the input saturator and the post EQ.

#include <cfloat>

#include "engine/biquad.h"
#include "engine/block_process.h"
#include "engine/simd4.h"

/// (left, right, 0, 0).
inline simd::Float4 stereoLanes(StereoSample s) { return simd::Float4::pair(s.left, s.right); }
/// Lanes 0 and 1.
inline StereoSample stereoOf(simd::Float4 x) {
    alignas(16) float v[4];
    x.store(v);
    return {v[0], v[1]};
}

/// sanitize on every lane.
template <class V>
inline V sanitizeLanes(V x) {
    return select(abs(x) <= V::splat(FLT_MAX), x, V::zero());
}

/// Both channel states of a biquad as lanes (left, right).
struct StereoBiquadState {
    simd::Double2 s1;
    simd::Double2 s2;

    static StereoBiquadState of(const Biquad& filter) {
        return {simd::Double2::pair(filter.s1Left, filter.s1Right), simd::Double2::pair(filter.s2Left, filter.s2Right)};
    }
    void storeTo(Biquad& filter) const {
        alignas(16) double a[2];
        alignas(16) double b[2];
        s1.store(a);
        s2.store(b);
        filter.s1Left = a[0];
        filter.s1Right = a[1];
        filter.s2Left = b[0];
        filter.s2Right = b[1];
    }
};

/// True when both states of both channels are +0 (the bit pattern of zero).
inline bool isAtRest(const StereoBiquadState& s) { return isPositiveZero(s.s1) && isPositiveZero(s.s2); }

/// True when every one of the n values is finite and none is -0. An identity biquad at rest
/// (isAtRest) then passes each of them unchanged and stays at rest: its step would compute
/// y = x + 0 = x, s1 = (b1 x - a1 y) + 0 = +0 and s2 = b2 x - a2 y = +0 for every such x.
inline bool allPlainFinite(const float* values, int32_t n) {
    using simd::Float4;
    int plain = 0xF;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) plain &= maskBits(isPlainFinite(Float4::loadUnaligned(values + i)));
    for (; i < n; ++i) plain &= maskBits(isPlainFinite(Float4::splat(values[i])));
    return plain == 0xF;
}

/// Biquad::step of both channels (float lanes 0 and 1, sanitized first), rounded back to float.
inline simd::Float4 stereoBiquadStep(const StereoBiquadCoefficients& k, StereoBiquadState& s, simd::Float4 input) {
    using simd::Double2;
    const Double2 x = widenLow(sanitizeLanes(input));
    const Double2 y = k.b0 * x + s.s1;
    const Double2 s1 = k.b1 * x - k.a1 * y + s.s2;
    const Double2 s2 = k.b2 * x - k.a2 * y;
    // A lane whose output or states are not finite is cleared.
    const auto finite = ((y - y) + (s1 - s1) + (s2 - s2)) == Double2::splat(0.0);
    s.s1 = keepWhere(finite, s1);
    s.s2 = keepWhere(finite, s2);
    const Double2 out = keepWhere(finite, y);
    return narrow(out, out);
}
