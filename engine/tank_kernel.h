#pragma once
// One sample of the tank on lanes: Float4 (four groups of four lines) or Float8 (two groups of
// eight). Every lane computes exactly the scalar expression of its line; only the saturator's
// double-precision branch may differ by a few ulps (saturator_lanes.h).

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "engine/block_process.h"
#include "engine/delay_reads.h"
#include "engine/primitives_lanes.h"
#include "engine/saturator_lanes.h"
#include "engine/shimmer.h"
#include "engine/stereo_lanes.h"
#include "engine/tank_tables.h"

/// The most samples the tank takes in one chunk.
inline constexpr int32_t kTankChunkFrames = 64;

/// Where each line's samples are, taken once per block.
struct TankView {
    alignas(64) std::array<int32_t, kTankLineCount> offset{};    ///< of each line in the memory
    alignas(64) std::array<int32_t, kTankLineCount> readable{};  ///< -1 for lines long enough to read
    std::array<const float*, kTankLineCount> readBase{};  ///< the line, or kZeroRun for one too short to read
    bool allReadable = true;  ///< every line long enough to read (after preparation)
    bool allWritable = true;  ///< every line long enough to write (after preparation)

    explicit TankView(const TankLines& t) {
        for (int k = 0; k < kTankLineCount; ++k) {
            const bool canRead = t.length[k] >= 16;
            offset[k] = t.offset[k];
            readable[k] = canRead ? -1 : 0;
            readBase[static_cast<size_t>(k)] = canRead ? t.memory.data() + t.offset[k] : kZeroRun;
            allReadable = allReadable && canRead;
            allWritable = allWritable && t.length[k] >= 8;
        }
    }
};

namespace tank_lanes {

constexpr float kDelayGlide = 0.0015f;
constexpr float kFreezeGain = 0.9992f;
constexpr float kSafetyThreshold = 2.2f;

/// Glides, LFOs and the interpolated read of every line into r, with the write indices at
/// `writeIndex` (the lines' own, or those a chunk will have reached).
template <class V>
inline void readLines(TankLines& t, const TankCoefficients& c, const TankView& view, const int32_t* writeIndex, float* r) {
    using I = typename V::Int;
    const V twoPi = V::splat(kTwoPi);
    for (int g = 0; g < kTankLineCount; g += V::kLanes) {
        V current = V::load(&t.currentDelay[g]);
        current = current + (V::load(&c.targetDelay[g]) - current) * V::splat(kDelayGlide);
        current.store(&t.currentDelay[g]);
        V p1 = V::load(&t.phase1[g]) + V::load(&c.increment1[g]);
        V p2 = V::load(&t.phase2[g]) + V::load(&c.increment2[g]);
        p1 = select(p1 >= twoPi, p1 - twoPi, p1);
        p2 = select(p2 >= twoPi, p2 - twoPi, p2);
        p1.store(&t.phase1[g]);
        p2.store(&t.phase2[g]);
        const V m = V::splat(0.22f) * fastSinLanes(p2) + V::splat(0.78f) * fastSinLanes(p1);
        const V d = m * V::load(&c.modDepth[g]) + current;
        const V hi = V::load(&c.maxDelay[g]);
        // Limited to 4..length - 8; a delay that is not a number reads at 4.
        const V limited = select(d > hi, hi, select(d >= V::splat(4.0f), d, V::splat(4.0f)));
        // Runs of four neighbours and a transpose: cheaper than four gathers even where a
        // gather is one instruction.
        catmullRomReadLanes(&view.readBase[static_cast<size_t>(g)], I::load(&writeIndex[g]), I::load(&t.length[g]), limited,
                            I::load(&view.readable[g]))
            .store(r + g);
    }
}

/// hadamardMix16 (tank.h) on lanes, f in place.
template <class V>
inline void hadamardMix(float* f) {
    if constexpr (V::kLanes == kTankLineCount) {
        // All four stages inside one vector.
        const V x = butterflyHalves(butterflyQuads(butterflyPairs(butterflyAdjacent(V::load(f)))));
        (x * V::splat(0.25f)).store(f);
        return;
    }
    constexpr int kVectors = kTankLineCount / V::kLanes;
    V x[kVectors];
    for (int j = 0; j < kVectors; ++j) x[j] = butterflyPairs(butterflyAdjacent(V::load(f + j * V::kLanes)));
    if constexpr (V::kLanes == 4) {
        for (int j = 0; j < kVectors; j += 2) {
            const V p = x[j];
            const V q = x[j + 1];
            x[j] = p + q;
            x[j + 1] = p - q;
        }
    } else {
        for (int j = 0; j < kVectors; ++j) x[j] = butterflyHalves(x[j]);
    }
    const V quarter = V::splat(0.25f);
    for (int j = 0; j < kVectors / 2; ++j) {
        const V p = x[j];
        const V q = x[j + kVectors / 2];
        ((p + q) * quarter).store(f + j * V::kLanes);
        ((p - q) * quarter).store(f + (j + kVectors / 2) * V::kLanes);
    }
}

template <class V>
inline V dcBlockLines(TankLines& t, const TankCoefficients& c, int g, V x) {
    const V y = (x - V::load(&t.dcInput[g])) * V::load(&c.dcGain[g]) + V::load(&c.dcPole[g]) * V::load(&t.dcOutput[g]);
    x.store(&t.dcInput[g]);
    y.store(&t.dcOutput[g]);
    return y;
}

template <class V>
inline V lowPassLines(float* state, const float* split, V v) {
    const V s = V::load(state);
    const V next = s + (v - s) * V::load(split);
    next.store(state);
    return next;
}

/// Feedback values in normal operation before the saturator: injection, DC blocker, three-band
/// damping and air absorption.
template <class V>
inline void dampLines(TankLines& t, const BlockConstants& c, const float* f, StereoSample input, float transientGain, float* v) {
    const TankCoefficients& k = c.tank;
    alignas(32) float alternating[V::kLanes];
    for (int lane = 0; lane < V::kLanes; lane += 2) {
        alternating[lane] = input.left;
        alternating[lane + 1] = input.right;
    }
    const V in = V::load(alternating);
    const V injection = V::splat(0.5f) * V::splat(transientGain);
    for (int g = 0; g < kTankLineCount; g += V::kLanes) {
        const V x = V::load(f + g) + injection * V::loadUnaligned(&kTankInjectionSign[static_cast<size_t>(g)]) * in;
        V value = dcBlockLines(t, k, g, x) * V::load(&k.midGain[g]);
        const V high = lowPassLines(&t.highState[g], &t.highSplit[g], value);
        value = (value - high) * V::load(&k.highRelative[g]) + high;
        const V low = lowPassLines(&t.lowState[g], &t.lowSplit[g], value);
        value = value + V::load(&k.lowRelativeMinusOne[g]) * low;
        const V air = lowPassLines(&t.airState[g], &t.airSplit[g], value);
        ((value - air) * V::load(&k.airGain[g]) + air).store(v + g);
    }
}

/// saturateLines for `frames` samples of damped values (sample after sample, 16 each, in
/// place). The saturator's state is its previous input, so every sample's pairs are known at
/// once (adaaTanhPairs).
template <class V>
inline void saturateChunk(TankLines& t, const BlockConstants& c, int32_t frames, float* lines) {
    constexpr int32_t kValues = kTankChunkFrames * kTankLineCount;
    alignas(64) float previous[kValues];  // every value's x1: the state its line held before it
    alignas(64) float saturated[kValues];
    float scratch[3 * kValues];
    int32_t scratchAt[kValues];
    const int32_t count = frames * kTankLineCount;
    for (int32_t at = 0; at < count; at += V::kLanes) {
        // The state after an input: the input, or 0 after one that is not finite.
        const V x1 = at < kTankLineCount ? V::load(&t.satState[at]) : sanitizeLanes(V::load(lines + at - kTankLineCount));
        x1.store(previous + at);
    }
    adaaTanhPairs<V>(lines, previous, count, c.tankSatDrive, saturated, scratch, scratchAt);
    for (int g = 0; g < kTankLineCount; g += V::kLanes) {
        sanitizeLanes(V::load(lines + count - kTankLineCount + g)).store(&t.satState[g]);
    }
    const V blend = V::splat(c.tankSatBlend);
    for (int32_t at = 0; at < count; at += V::kLanes) {
        const V value = V::load(lines + at);
        (value + (V::load(saturated + at) - value) * blend).store(lines + at);
    }
}

/// The saturator blended into the damped values v (in place).
template <class V>
inline void saturateLines(TankLines& t, const BlockConstants& c, float* v) {
    for (int g = 0; g < kTankLineCount; g += V::kLanes) {
        const V value = V::load(v + g);
        const V s = adaaTanhLanes(&t.satState[g], value, c.tankSatDrive);
        (value + (s - value) * V::splat(c.tankSatBlend)).store(v + g);
    }
}

template <class V>
inline void freezeLines(TankLines& t, const BlockConstants& c, const float* f, float* v) {
    for (int g = 0; g < kTankLineCount; g += V::kLanes) {
        dcBlockLines(t, c.tank, g, V::splat(kFreezeGain) * V::load(f + g)).store(v + g);
    }
}

/// The safety limiter. A non-finite value (only possible from broken coefficients) would
/// circulate forever and is written as 0.
template <class V>
inline V limitLines(V x) {
    constexpr int kAllLanes = (1 << V::kLanes) - 1;
    if (maskBits(abs(x) <= V::splat(kSafetyThreshold)) == kAllLanes) return x;  // the usual case
    const V limited = select(abs(x) > V::splat(kSafetyThreshold), V::splat(2.5f) * softClipLanes(V::splat(0.4f) * x), x);
    return select(abs(limited) <= V::splat(FLT_MAX), limited, V::zero());
}

/// Safety limiter and the write of every line.
template <class V>
inline void writeLines(TankLines& t, const TankView& view, float* v) {
    using I = typename V::Int;
    if (!view.allWritable) {
        for (int g = 0; g < kTankLineCount; g += V::kLanes) limitLines(V::load(v + g)).store(v + g);
        for (int k = 0; k < kTankLineCount; ++k) {
            if (t.length[k] < 8) continue;
            t.memory[static_cast<size_t>(t.offset[k] + t.writeIndex[k])] = v[k];
            if (++t.writeIndex[k] >= t.length[k]) t.writeIndex[k] = 0;
        }
        return;
    }
    for (int g = 0; g < kTankLineCount; g += V::kLanes) {
        const I write = I::load(&t.writeIndex[g]);
        alignas(32) int32_t at[V::kLanes];
        (I::load(&view.offset[g]) + write).store(at);
        scatter(t.memory.data(), at, limitLines(V::load(v + g)));
        const I next = write + I::splat(1);
        maskedBy(lessThan(next, I::load(&t.length[g])), next).store(&t.writeIndex[g]);
    }
}

/// True when no read of the next `frames` samples can reach a sample written among them, so
/// that all of their reads may be taken first: every line's delay stays above frames + 2
/// samples (the newest tap lies whole delay - 1 samples back), whatever its LFO does, while it
/// glides between its current delay and its target. False for a delay that is not a number.
inline bool readsPrecedeWrites(const TankLines& t, const TankCoefficients& c, const TankView& view, int32_t frames) {
    if (!view.allReadable || !view.allWritable) return false;
    const float needed = static_cast<float>(frames) + 4.0f;
    bool clear = true;
    for (size_t k = 0; k < kTankLineCount; ++k) {
        const float nearest = std::min(t.currentDelay[k], c.targetDelay[k]) - 1.01f * std::fabs(c.modDepth[k]);
        clear = clear && nearest > needed;
    }
    return clear;
}

/// readLines for `frames` samples into lines (sample after sample, 16 values each), with the
/// write indices each sample will find.
template <class V>
inline void readChunk(TankLines& t, const TankCoefficients& c, const TankView& view, int32_t frames, float* lines) {
    using I = typename V::Int;
    alignas(64) std::array<int32_t, kTankLineCount> write = t.writeIndex;
    for (int32_t i = 0; i < frames; ++i) {
        readLines<V>(t, c, view, write.data(), lines + i * kTankLineCount);
        for (int g = 0; g < kTankLineCount; g += V::kLanes) {
            const I next = I::load(&write[g]) + I::splat(1);
            maskedBy(lessThan(next, I::load(&t.length[g])), next).store(&write[g]);
        }
    }
}

/// Writes `frames` samples of every line (sample after sample, 16 values each, already
/// limited) as one run per line, and moves the write indices on.
inline void writeChunk(TankLines& t, const TankView& view, int32_t frames, const float* lines) {
    for (size_t k = 0; k < kTankLineCount; ++k) {
        float* line = t.memory.data() + view.offset[k];
        const int32_t length = t.length[k];
        const int32_t w = t.writeIndex[k];
        const float* values = lines + k;
        // Up to the end of the buffer, then on from its start.
        const int32_t untilEnd = std::min(frames, length - w);
        for (int32_t i = 0; i < untilEnd; ++i) line[w + i] = values[i * kTankLineCount];
        for (int32_t i = untilEnd; i < frames; ++i) line[i - untilEnd] = values[i * kTankLineCount];
        t.writeIndex[k] = w + frames < length ? w + frames : w + frames - length;
    }
}

}  // namespace tank_lanes

/// One sample of the feedback delay network; returns the tank's stereo output.
template <class V>
inline StereoSample tankStep(ReverbEngine& engine, const BlockConstants& c, const TankView& view, StereoSample input,
                             float transientGain) {
    TankLines& t = engine.tankLines;
    alignas(64) float f[kTankLineCount];
    tank_lanes::readLines<V>(t, c.tank, view, t.writeIndex.data(), f);
    const StereoSample out{0.54f * (f[0] - f[2] + f[4] - f[6] + f[8] - f[10] + f[12] - f[14]),
                           0.54f * (f[1] - f[3] + f[5] - f[7] + f[9] - f[11] + f[13] - f[15])};
    tank_lanes::hadamardMix<V>(f);
    if (c.shimmerOn) addShimmer(engine, c, f);
    alignas(64) float v[kTankLineCount];
    if (c.freeze) {
        tank_lanes::freezeLines<V>(t, c, f, v);
    } else {
        tank_lanes::dampLines<V>(t, c, f, input, transientGain, v);
        tank_lanes::saturateLines<V>(t, c, v);
    }
    tank_lanes::writeLines<V>(t, view, v);
    return out;
}

/// The recursive part of a tank sample on its reads f (in place): the outputs, the mix, the
/// shimmer, and the damping (before the saturator) or Freeze.
template <class V>
inline StereoSample tankFeedback(ReverbEngine& engine, const BlockConstants& c, float* f, StereoSample input,
                                 float transientGain) {
    TankLines& t = engine.tankLines;
    const StereoSample out{0.54f * (f[0] - f[2] + f[4] - f[6] + f[8] - f[10] + f[12] - f[14]),
                           0.54f * (f[1] - f[3] + f[5] - f[7] + f[9] - f[11] + f[13] - f[15])};
    tank_lanes::hadamardMix<V>(f);
    if (c.shimmerOn) addShimmer(engine, c, f);
    if (c.freeze) {
        tank_lanes::freezeLines<V>(t, c, f, f);
    } else {
        tank_lanes::dampLines<V>(t, c, f, input, transientGain, f);
    }
    return out;
}

/// `frames` (up to kTankChunkFrames) tank samples: inputs and outputs as left, right pairs.
/// Where the delays allow (readsPrecedeWrites), every read of the chunk is taken first, then
/// the recursive part runs sample after sample, then the saturator and the limiter (whose
/// results nothing in the chunk reads: the saturator's state is its previous input) over the
/// whole chunk, and each line is written as one run; otherwise the samples run one after
/// another. The samples are the same either way.
template <class V>
inline void tankChunk(ReverbEngine& engine, const BlockConstants& c, const TankView& view, const float* input,
                      const float* transientGain, int32_t frames, float* output) {
    TankLines& t = engine.tankLines;
    if (!tank_lanes::readsPrecedeWrites(t, c.tank, view, frames)) {
        for (int32_t i = 0; i < frames; ++i) {
            const StereoSample out = tankStep<V>(engine, c, view, {input[2 * i], input[2 * i + 1]}, transientGain[i]);
            output[2 * i] = out.left;
            output[2 * i + 1] = out.right;
        }
        return;
    }
    alignas(64) float lines[kTankChunkFrames * kTankLineCount];
    tank_lanes::readChunk<V>(t, c.tank, view, frames, lines);
    for (int32_t i = 0; i < frames; ++i) {
        const StereoSample out =
            tankFeedback<V>(engine, c, lines + i * kTankLineCount, {input[2 * i], input[2 * i + 1]}, transientGain[i]);
        output[2 * i] = out.left;
        output[2 * i + 1] = out.right;
    }
    if (!c.freeze) tank_lanes::saturateChunk<V>(t, c, frames, lines);
    for (int32_t at = 0; at < frames * kTankLineCount; at += V::kLanes) {
        tank_lanes::limitLines(V::load(lines + at)).store(lines + at);
    }
    tank_lanes::writeChunk(t, view, frames, lines);
}
