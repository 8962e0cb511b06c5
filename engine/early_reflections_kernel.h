#pragma once
// One sample of the early reflections with the eight taps on lanes (two Float4 or one Float8).
// A tap on the left (negative pan) reads the left buffers directly and feeds its darker twin to
// the right; a tap on the right is its mirror image. Written with "main" and "other" buffers,
// both kinds are one expression, so the taps run together and each lane computes exactly the
// scalar expression of its tap. The two sums then add the taps in tap order.

#include <algorithm>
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

namespace early_lanes {

/// V::kLanes consecutive samples of a ring buffer of n samples from slot `start` on, wrapping.
template <class V>
inline V loadRun(const float* buffer, int32_t start, int32_t n) {
    if (start + V::kLanes <= n) return V::loadUnaligned(buffer + start);
    alignas(32) float run[V::kLanes];
    for (int lane = 0; lane < V::kLanes; ++lane) run[lane] = buffer[(start + lane) % n];
    return V::load(run);
}

}  // namespace early_lanes

/// earlyReflectionStep for `frames` samples (delayed input and output as left, right pairs),
/// V::kLanes samples at a time: their inputs are written first, then every tap reads the
/// samples as one run per buffer. A tap lies at least 4 and at most n - 8 samples back, so no
/// sample reads a slot that a later one of its group writes. Audio thread.
template <class V>
inline void earlyReflectionChunk(EarlyReflections& er, const EarlyTapLayout& taps, const float* delayed, int32_t frames,
                                 float* early) {
    using early_lanes::loadRun;
    constexpr int kGroup = V::kLanes;
    static_assert(kGroup <= 8, "the taps lie at most n - 8 samples back");
    const auto n = static_cast<int32_t>(er.inputLeft.size());
    if (n <= 31) {
        for (int32_t i = 0; i < 2 * frames; ++i) early[i] = 0.0f;
        return;
    }
    float* inL = er.inputLeft.data();
    float* inR = er.inputRight.data();
    float* lowL = er.lowPassedLeft.data();
    float* lowR = er.lowPassedRight.data();
    const V c082 = V::splat(0.82f), c018 = V::splat(0.18f), c072 = V::splat(0.72f), c028 = V::splat(0.28f);
    for (int32_t first = 0; first < frames; first += kGroup) {
        const int32_t m = std::min<int32_t>(kGroup, frames - first);
        const int32_t w0 = er.writeIndex;
        for (int32_t j = 0; j < m; ++j) {
            const float left = delayed[2 * (first + j)];
            const float right = delayed[2 * (first + j) + 1];
            er.lowLeft = er.lowLeft + (left - er.lowLeft) * er.lowCoef;
            er.lowRight = er.lowRight + (right - er.lowRight) * er.lowCoef;
            const int32_t w = er.writeIndex;
            inL[w] = left;
            inR[w] = right;
            lowL[w] = er.lowLeft;
            lowR[w] = er.lowRight;
            if (++er.writeIndex >= n) er.writeIndex = 0;
        }
        const auto behind = [&](int32_t delay) { return w0 - delay < 0 ? w0 - delay + n : w0 - delay; };
        V sumLeft = V::zero();
        V sumRight = V::zero();
        for (size_t k = 0; k < kEarlyTapCount; ++k) {
            // A left tap reads the left buffers directly and the right ones as its other side.
            const bool leftTap = taps.leftTap[k] != 0;
            const float* main = leftTap ? inL : inR;
            const float* other = leftTap ? inR : inL;
            const float* mainLow = leftTap ? lowL : lowR;
            const float* otherLow = leftTap ? lowR : lowL;
            const int32_t d = behind(taps.direct[k]);
            const V o = c082 * loadRun<V>(main, d, n) + c018 * loadRun<V>(other, d, n);
            const V darker = c082 * loadRun<V>(mainLow, d, n) + c018 * loadRun<V>(otherLow, d, n);
            const V direct = V::splat(taps.directGain[k]) * (o + (darker - o) * V::splat(taps.darkness[k]));
            const int32_t x = behind(taps.cross[k]);
            const V crossLow = c072 * loadRun<V>(mainLow, x, n) + c028 * loadRun<V>(otherLow, x, n);
            const V crossBright = c072 * loadRun<V>(main, x, n) + c028 * loadRun<V>(other, x, n);
            const V cross = V::splat(taps.crossGain[k]) * (c072 * crossLow + c028 * crossBright);
            sumLeft = sumLeft + (leftTap ? direct : cross);
            sumRight = sumRight + (leftTap ? cross : direct);
        }
        alignas(32) float sumsLeft[kGroup];
        alignas(32) float sumsRight[kGroup];
        sumLeft.store(sumsLeft);
        sumRight.store(sumsRight);
        for (int32_t j = 0; j < m; ++j) {
            er.outLeft = er.outLeft + (0.56f * sumsLeft[j] - er.outLeft) * taps.outCoef;
            er.outRight = er.outRight + (0.56f * sumsRight[j] - er.outRight) * taps.outCoef;
            early[2 * (first + j)] = er.outLeft;
            early[2 * (first + j) + 1] = er.outRight;
        }
    }
}
