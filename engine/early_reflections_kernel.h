#pragma once
// One sample of the early reflections with the eight taps on lanes (two Float4 or one Float8).
// A tap on the left (negative pan) reads the left buffers directly and feeds its darker twin to
// the right; a tap on the right is its mirror image. Written with "main" and "other" buffers,
// both kinds are one expression, so the taps run together and each lane computes exactly the
// scalar expression of its tap. The two sums then add the taps in tap order.

#include <cstdint>

#include "engine/early_tap_layout.h"
#include "engine/reverb_engine.h"
#include "engine/simd4.h"

/// EarlyReflections::process with a tap layout taken once per block. Audio thread.
template <class V>
inline StereoSample earlyReflectionStep(EarlyReflections& er, const EarlyTapLayout& taps, float left, float right) {
    using I = typename V::Int;
    const auto n = static_cast<int32_t>(er.inputLeft.size());
    if (n <= 31) return {};
    er.lowLeft = er.lowLeft + (left - er.lowLeft) * er.lowCoef;
    er.lowRight = er.lowRight + (right - er.lowRight) * er.lowCoef;
    const int32_t w = er.writeIndex;
    const float* inL = er.inputLeft.data();
    const float* inR = er.inputRight.data();
    const float* lowL = er.lowPassedLeft.data();
    const float* lowR = er.lowPassedRight.data();
    er.inputLeft[static_cast<size_t>(w)] = left;
    er.inputRight[static_cast<size_t>(w)] = right;
    er.lowPassedLeft[static_cast<size_t>(w)] = er.lowLeft;
    er.lowPassedRight[static_cast<size_t>(w)] = er.lowRight;

    const I writeIndex = I::splat(w);
    const I length = I::splat(n);
    const auto behind = [&](const int32_t* delays) { return wrapNegative(writeIndex - I::load(delays), length); };
    const V c072 = V::splat(0.72f);
    const V c028 = V::splat(0.28f);
    // Each tap's contribution as a (left, right) pair, in tap order.
    alignas(32) float toSides[2 * kEarlyTapCount];
    for (int g = 0; g < kEarlyTapCount; g += V::kLanes) {
        const auto leftTap = V::loadMask(&taps.leftTap[g]);
        const I j = behind(&taps.direct[g]);
        const V l = gather(inL, j), r = gather(inR, j), ll = gather(lowL, j), lr = gather(lowR, j);
        const V o = V::splat(0.82f) * select(leftTap, l, r) + V::splat(0.18f) * select(leftTap, r, l);
        const V darker = V::splat(0.82f) * select(leftTap, ll, lr) + V::splat(0.18f) * select(leftTap, lr, ll);
        const V direct = V::load(&taps.directGain[g]) * (o + (darker - o) * V::load(&taps.darkness[g]));

        const I c = behind(&taps.cross[g]);
        const V cl = gather(inL, c), cr = gather(inR, c), cll = gather(lowL, c), clr = gather(lowR, c);
        const V crossLow = c072 * select(leftTap, cll, clr) + c028 * select(leftTap, clr, cll);
        const V crossBright = c072 * select(leftTap, cl, cr) + c028 * select(leftTap, cr, cl);
        const V cross = V::load(&taps.crossGain[g]) * (c072 * crossLow + c028 * crossBright);

        storeInterleaved(toSides + 2 * g, select(leftTap, direct, cross), select(leftTap, cross, direct));
    }
    // Both sums at once, as the two lanes of a pair, adding the taps in order.
    simd::Float4 sums = simd::Float4::zero();
#pragma GCC unroll 8
    for (int k = 0; k < kEarlyTapCount; ++k) sums = sums + simd::Float4::loadPair(toSides + 2 * k);
    alignas(16) float sum[4];
    sums.store(sum);
    const float sumLeft = sum[0];
    const float sumRight = sum[1];
    if (++er.writeIndex >= n) er.writeIndex = 0;
    er.outLeft = er.outLeft + (0.56f * sumLeft - er.outLeft) * taps.outCoef;
    er.outRight = er.outRight + (0.56f * sumRight - er.outRight) * taps.outCoef;
    return {er.outLeft, er.outRight};
}
