#pragma once
// adaaTanh (primitives.h) on every lane of a Float4 or Float8. The small-signal series is the
// scalar expression lane for lane; the antiderivative branch runs in double lanes through
// lanes_math.h, within a few ulps of the scalar form (the only difference from adaaTanh). The
// rare remaining cases (a non-finite input, two nearly equal inputs) take the scalar function.

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "engine/lanes_math.h"
#include "engine/primitives.h"
#include "engine/primitives_lanes.h"

/// The lanes of adaaTanh outside the small-signal series (`largeBits`, the lanes not in `small`);
/// `series` holds the series results, which the other lanes keep. `state` already holds x.
template <class V>
inline V adaaTanhLargeLanes(float* state, V x, V x1, float drive, typename V::Mask small, int largeBits, V series) {
    using D = typename V::Double;
    constexpr int kHalf = V::kLanes / 2;
    constexpr int kHalfBits = (1 << kHalf) - 1;
    const D d = D::splat(static_cast<double>(drive));
    const D dSquared = d * d;
    int scalarBits = ~maskBits(abs(x) <= V::splat(FLT_MAX));  // non-finite inputs
    const auto antiderivative = [&](D xd, D x1d, int shift) {
        const D difference = xd - x1d;
        scalarBits |= maskBits(abs(difference) < D::splat(1e-5)) << shift;  // nearly equal: the tanh form
        return (logCoshLanes(d * xd) - logCoshLanes(d * x1d)) / (dSquared * difference);
    };
    // Only the halves with a large lane are worked out.
    const D low = (largeBits & kHalfBits) ? antiderivative(widenLow(x), widenLow(x1), 0) : D::splat(0.0);
    const D high = (largeBits >> kHalf) ? antiderivative(widenHigh(x), widenHigh(x1), kHalf) : D::splat(0.0);
    const V wide = narrow(low, high);
    const V result = select(small, series, select(abs(wide) <= V::splat(FLT_MAX), wide, V::zero()));
    scalarBits &= largeBits;
    if (scalarBits == 0) return result;

    alignas(32) float out[V::kLanes];
    alignas(32) float in[V::kLanes];
    alignas(32) float previous[V::kLanes];
    result.store(out);
    x.store(in);
    x1.store(previous);
    for (int bits = scalarBits; bits != 0; bits &= bits - 1) {
        const int lane = __builtin_ctz(static_cast<unsigned>(bits));
        float laneState = previous[lane];
        out[lane] = adaaTanh(laneState, in[lane], drive);
        state[lane] = laneState;
    }
    return V::load(out);
}

/// The antiderivative branch of adaaTanhLargeLanes for `count` separate pairs: out[n] for the
/// input x[n] after x1[n], each computed lane for lane as adaaTanhLargeLanes computes it (so
/// the results are the same), D::kLanes pairs at a time; the non-finite and nearly equal pairs
/// take the scalar function as there.
template <class D>
inline void adaaTanhLargePairs(const float* x, const float* x1, int32_t count, float drive, float* out) {
    const D d = D::splat(static_cast<double>(drive));
    const D dSquared = d * d;
    for (int32_t first = 0; first < count; first += D::kLanes) {
        alignas(32) double xs[D::kLanes];
        alignas(32) double x1s[D::kLanes];
        for (int lane = 0; lane < D::kLanes; ++lane) {
            const bool inside = first + lane < count;
            xs[lane] = inside ? static_cast<double>(x[first + lane]) : 1.0;  // padding: any finite pair
            x1s[lane] = inside ? static_cast<double>(x1[first + lane]) : 0.0;
        }
        const D xd = D::load(xs);
        const D x1d = D::load(x1s);
        alignas(32) double wide[D::kLanes];
        ((logCoshLanes(d * xd) - logCoshLanes(d * x1d)) / (dSquared * (xd - x1d))).store(wide);
        for (int lane = 0; lane < D::kLanes && first + lane < count; ++lane) {
            const int32_t n = first + lane;
            if (!(std::fabs(x[n]) <= FLT_MAX) || std::fabs(xs[lane] - x1s[lane]) < 1e-5) {
                float state = x1[n];
                out[n] = adaaTanh(state, x[n], drive);
                continue;
            }
            const auto narrowed = static_cast<float>(wide[lane]);
            out[n] = std::fabs(narrowed) <= FLT_MAX ? narrowed : 0.0f;
        }
    }
}

/// The small-signal series of adaaTanh on every lane, for the input x after x1 at the drive d
/// (dx, dx1 = d x, d x1); `small` tells the lanes where it is the result.
template <class V>
inline V adaaTanhSeriesLanes(V x, V x1, V dx, V dx1, typename V::Mask& small) {
    const V smallLimit = V::splat(0.35f);
    small = abs(dx) < smallLimit && abs(dx1) < smallLimit;
    const V a = dx1 * dx1;
    const V b = dx * dx;
    const V h = a * a + b * b;
    return (V::splat(1.0f) - (a + b) / V::splat(6.0f) + (a * b + h) * V::splat(0.044444446f) -
            h * (a + b) * V::splat(0.013492064f)) *
           (x + x1) / V::splat(2.0f);
}

/// adaaTanh of `count` separate pairs, x[n] after x1[n], into out[n] (the arrays padded to a
/// whole number of V): the series on V lanes at a time, and only the pairs outside it through
/// the double-precision branch, packed densely. The same results as adaaTanhLanes.
template <class V>
inline void adaaTanhPairs(const float* x, const float* x1, int32_t count, float drive, float* out, float* scratch,
                          int32_t* scratchAt) {
    const V d = V::splat(drive);
    float* largeX = scratch;
    float* largeX1 = scratch + count;
    float* largeOut = scratch + 2 * count;
    int32_t large = 0;
    for (int32_t at = 0; at < count; at += V::kLanes) {
        const V xs = V::loadUnaligned(x + at);
        const V x1s = V::loadUnaligned(x1 + at);
        typename V::Mask small;
        adaaTanhSeriesLanes(xs, x1s, d * xs, d * x1s, small).store(out + at);
        const int inside = count - at >= V::kLanes ? (1 << V::kLanes) - 1 : (1 << (count - at)) - 1;
        for (int bits = inside & ~maskBits(small); bits != 0; bits &= bits - 1) {
            const int32_t n = at + __builtin_ctz(static_cast<unsigned>(bits));
            scratchAt[large] = n;
            largeX[large] = x[n];
            largeX1[large] = x1[n];
            ++large;
        }
    }
    adaaTanhLargePairs<typename V::Double>(largeX, largeX1, large, drive, largeOut);
    for (int32_t n = 0; n < large; ++n) out[scratchAt[n]] = largeOut[n];
}

/// adaaTanh of every lane: x the inputs, `state` (aligned, one float per lane) the previous
/// inputs, updated to x; `drive` already limited to 0.05..4 (as the per-block drives are).
template <class V>
inline V adaaTanhLanes(float* state, V x, float drive) {
    const V d = V::splat(drive);
    const V x1 = V::load(state);
    typename V::Mask small;
    const V series = adaaTanhSeriesLanes(x, x1, d * x, d * x1, small);
    x.store(state);
    constexpr int kAllLanes = (1 << V::kLanes) - 1;
    const int smallBits = maskBits(small);
    if (smallBits == kAllLanes) return series;
    return adaaTanhLargeLanes(state, x, x1, drive, small, kAllLanes & ~smallBits, series);
}
