#pragma once
// The post EQ of a chunk of wet samples (left, right pairs), written once for the lane width V
// and compiled with the rest of the block process (block_kernel.h).

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/block_process.h"
#include "engine/stereo_lanes.h"

namespace block_kernel {

/// The post EQ's filter states, of eqSlots[n].
using EqStates = std::array<StereoBiquadState, kEqBandSlots>;

/// stereoBiquadStep of two bands at once in four double lanes D, lanes 0-1 one band's
/// channels, 2-3 the other's.
template <class D>
struct BiquadPair {
    D b0, b1, b2, a1, a2, s1, s2;

    simd::Float4 step(simd::Float4 input) {
        const D x = D::widen(sanitizeLanes(input));
        const D y = b0 * x + s1;
        const D next1 = b1 * x - a1 * y + s2;
        const D next2 = b2 * x - a2 * y;
        const auto finite = ((y - y) + (next1 - next1) + (next2 - next2)) == D::splat(0.0);
        s1 = keepWhere(finite, next1);
        s2 = keepWhere(finite, next2);
        return narrowToFloat4(keepWhere(finite, y));
    }
};

/// runEqWavefront with the bands two by two in four double lanes: at step t band j filters
/// sample t - j and band j + 1 sample t - j - 1, the neighbouring pair of floats, as one step.
template <class V>
inline void runEqWavefrontPairs(const BlockConstants& c, EqStates& eq, int32_t first, int32_t last, int32_t frames,
                                float* wet) {
    using simd::Float4;
    using Pair = BiquadPair<typename V::Double>;
    static_assert(V::Double::kLanes == 4);
    const int32_t bands = last - first;
    const int32_t pairCount = bands / 2;
    Pair pairs[kEqBandSlots / 2];
    for (int32_t q = 0; q < pairCount; ++q) {
        // Lanes 0-1: the later band, whose sample comes first in memory.
        const auto earlier = static_cast<size_t>(first + 2 * q);
        const auto later = earlier + 1;
        const StereoBiquadCoefficients& e = c.eqCoefficients[earlier];
        const StereoBiquadCoefficients& l = c.eqCoefficients[later];
        using D = typename V::Double;
        pairs[q] = {D::join(l.b0, e.b0), D::join(l.b1, e.b1), D::join(l.b2, e.b2), D::join(l.a1, e.a1),
                    D::join(l.a2, e.a2), D::join(eq[later].s1, eq[earlier].s1),
                    D::join(eq[later].s2, eq[earlier].s2)};
    }
    const bool odd = bands % 2 == 1;
    const auto lastBand = static_cast<size_t>(last - 1);
    for (int32_t t = 0; t < frames + bands - 1; ++t) {
        for (int32_t q = 0; q < pairCount; ++q) {
            const int32_t earlierSample = t - 2 * q;
            const int32_t laterSample = earlierSample - 1;
            const bool earlierIn = earlierSample >= 0 && earlierSample < frames;
            const bool laterIn = laterSample >= 0 && laterSample < frames;
            if (earlierIn && laterIn) {
                float* four = &wet[2 * laterSample];
                pairs[q].step(Float4::loadUnaligned(four)).storeUnaligned(four);
            } else if (earlierIn || laterIn) {
                // At the wavefront's ends one band of the pair has no sample: it keeps its state.
                alignas(16) float four[4] = {};
                if (laterIn) std::copy_n(&wet[2 * laterSample], 2, four);
                if (earlierIn) std::copy_n(&wet[2 * earlierSample], 2, four + 2);
                const Pair before = pairs[q];
                pairs[q].step(Float4::load(four)).store(four);
                const int keep = (laterIn ? 0x3 : 0) | (earlierIn ? 0xC : 0);
                pairs[q].s1 = blendLanes(keep, pairs[q].s1, before.s1);
                pairs[q].s2 = blendLanes(keep, pairs[q].s2, before.s2);
                if (laterIn) std::copy_n(four, 2, &wet[2 * laterSample]);
                if (earlierIn) std::copy_n(four + 2, 2, &wet[2 * earlierSample]);
            }
        }
        const int32_t oddSample = t - (bands - 1);
        if (odd && oddSample >= 0 && oddSample < frames) {
            float* pair = &wet[2 * oddSample];
            stereoBiquadStep(c.eqCoefficients[lastBand], eq[lastBand], Float4::loadPair(pair)).storePair(pair);
        }
    }
    for (int32_t q = 0; q < pairCount; ++q) {
        const auto earlier = static_cast<size_t>(first + 2 * q);
        eq[earlier + 1] = {lowHalf(pairs[q].s1), lowHalf(pairs[q].s2)};
        eq[earlier] = {highHalf(pairs[q].s1), highHalf(pairs[q].s2)};
    }
}

/// Post-EQ bands first .. last - 1 of a chunk as a wavefront: at step t band j filters sample
/// t - j, whose value band j - 1 produced at step t - 1. Every sample still passes the bands in
/// order, but the bands' recursions no longer wait for one another.
inline void runEqWavefront(const BlockConstants& c, EqStates& eq, int32_t first, int32_t last, int32_t frames,
                           float* wet) {
    const int32_t bands = last - first;
    for (int32_t t = 0; t < frames + bands - 1; ++t) {
        const int32_t lowest = std::max(0, t - frames + 1);
        const int32_t highest = std::min(bands - 1, t);
        for (int32_t j = lowest; j <= highest; ++j) {
            const auto n = static_cast<size_t>(first + j);
            float* pair = &wet[2 * (t - j)];
            stereoBiquadStep(c.eqCoefficients[n], eq[n], simd::Float4::loadPair(pair)).storePair(pair);
        }
    }
}

/// Post EQ of a chunk. A band that would pass the chunk unchanged (a bell or shelf at 0 dB at
/// rest, see allPlainFinite) is left out; the runs of bands between such bands filter as a
/// wavefront (runEqWavefront), two bands at a time where the lanes are wide enough.
template <class V>
inline void runPostEq(const BlockConstants& c, EqStates& eq, int32_t frames, float* wet) {
    const auto passesUnchanged = [&](int32_t n) {
        return c.eqCoefficients[static_cast<size_t>(n)].identity && isAtRest(eq[static_cast<size_t>(n)]);
    };
    int32_t n = 0;
    while (n < c.eqSlotCount) {
        if (passesUnchanged(n) && allPlainFinite(wet, 2 * frames)) {
            ++n;
            continue;
        }
        int32_t end = n + 1;
        while (end < c.eqSlotCount && !passesUnchanged(end)) ++end;
        if constexpr (V::kLanes >= 8) {
            runEqWavefrontPairs<V>(c, eq, n, end, frames, wet);
        } else {
            runEqWavefront(c, eq, n, end, frames, wet);
        }
        n = end;
    }
}

}  // namespace block_kernel
