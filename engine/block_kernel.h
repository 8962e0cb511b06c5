#pragma once
// The per-sample work of a block, written once for the lane width V (Float4 or Float8) and
// compiled for SSE2 and AVX2 (block_kernels.cpp).
//
// The input stage depends only on the input, the tank only on its input, and the output stage
// only on the tank's output, so a block is processed in chunks of up to kChunkFrames samples,
// each chunk stage by stage: the input side, sample by sample; the tank, sample by sample; then
// the output side, the post EQ band by band. Every sample still sees exactly the values of the
// written order, but each stage keeps its state in locals for the whole block.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/allpass_bank.h"
#include "engine/block_process.h"
#include "engine/early_reflections_kernel.h"
#include "engine/input_steps.h"
#include "engine/output_steps.h"
#include "engine/post_eq_kernel.h"
#include "engine/stereo_lanes.h"
#include "engine/tank_kernel.h"

namespace block_kernel {

inline constexpr int32_t kChunkFrames = 64;
static_assert(kChunkFrames <= kTankChunkFrames && kChunkFrames == kInputSaturationFrames);
inline constexpr int32_t kMeterInterval = 32;
inline constexpr float kDiffuserRotationCos = 0.975f;
inline constexpr float kDiffuserRotationSin = 0.222f;

/// The four per-sample smoothed values as lanes: pre-delay, mix, distance, width.
struct Smoothing {
    simd::Float4 value;
    simd::Float4 target;
    simd::Float4 rate;

    Smoothing(const ReverbEngine& e, const BlockConstants& c)
        : value(simd::Float4::of(e.smoothedPredelay, e.smoothedMix, e.smoothedDistance, e.smoothedWidth)),
          target(simd::Float4::of(c.pdTarget, c.mix, c.distance, c.width)),
          rate(simd::Float4::of(0.002f, 0.004f, 0.004f, 0.004f)) {}

    void storeTo(ReverbEngine& e) const {
        alignas(16) float v[4];
        value.store(v);
        e.smoothedPredelay = v[0];
        e.smoothedMix = v[1];
        e.smoothedDistance = v[2];
        e.smoothedWidth = v[3];
    }
};

/// What the input side hands to the tank and the output side for one chunk. Stereo values are
/// stored as left, right pairs.
struct ChunkSignals {
    alignas(16) float raw[2 * kChunkFrames];
    alignas(16) float smoothed[4 * kChunkFrames];  ///< pre-delay, mix, distance, width per sample
    alignas(16) float delayed[2 * kChunkFrames];   ///< the pre-delay's output
    alignas(16) float early[2 * kChunkFrames];
    alignas(32) float tankInput[2 * kChunkFrames];
    alignas(16) float tankOutput[2 * kChunkFrames];
    alignas(16) float wet[2 * kChunkFrames];
    /// The output diffusers' reads (slots 12-15 of each sample's 16), when the input side took
    /// them with its own.
    alignas(64) float allpassReads[kAllpassCount * kChunkFrames];
    bool outputReadsTaken = false;
    float transientGain[kChunkFrames];
    float duckGain[kChunkFrames];
    float erDuck[kChunkFrames];

    static StereoSample stereo(const float* pairs, int32_t i) { return {pairs[2 * i], pairs[2 * i + 1]}; }
    static void put(float* pairs, int32_t i, StereoSample s) {
        pairs[2 * i] = s.left;
        pairs[2 * i + 1] = s.right;
    }
};

/// The states every stage keeps in locals for the length of a block.
struct BlockState {
    AllpassBank allpasses;
    InputFilterState filters;
    PreEchoState preEcho;
    DetectorState detector;
    InputSaturationState saturation;
    Smoothing smoothing;
    EqStates eq;
    float sideLow;
    WideningGains widening;
    MixGains mix;

    BlockState(ReverbEngine& e, const BlockConstants& c)
        : filters(InputFilterState::of(e)),
          preEcho(PreEchoState::of(e)),
          detector(DetectorState::of(e)),
          saturation(InputSaturationState::of(e)),
          smoothing(e, c),
          sideLow(e.sideLowState) {
        allpasses.load(e.allpasses, c.extraDiffusersOn);
        for (int32_t n = 0; n < c.eqSlotCount; ++n) {
            eq[static_cast<size_t>(n)] = StereoBiquadState::of(e.eqFilters[static_cast<size_t>(c.eqSlots[static_cast<size_t>(n)])]);
        }
    }

    void storeTo(ReverbEngine& e, const BlockConstants& c) const {
        allpasses.store(e.allpasses);
        filters.storeTo(e);
        preEcho.storeTo(e);
        detector.storeTo(e);
        saturation.storeTo(e);
        smoothing.storeTo(e);
        for (int32_t n = 0; n < c.eqSlotCount; ++n) {
            eq[static_cast<size_t>(n)].storeTo(e.eqFilters[static_cast<size_t>(c.eqSlots[static_cast<size_t>(n)])]);
        }
        e.sideLowState = sideLow;
    }
};

/// The input diffusers and the Space model's extra diffusers; `commit` is the bank's commit
/// for the slots involved.
template <class Commit>
inline StereoSample diffuseInput(const BlockConstants& c, const float* reads, float a, float b, Commit commit) {
    for (int stage = 0; stage < 4; ++stage) {
        a = commit(stage, a, reads[stage]);
        b = commit(stage + 4, b, reads[stage + 4]);
        if (stage == 1) {
            const float rotatedA = kDiffuserRotationCos * a + kDiffuserRotationSin * b;
            const float rotatedB = kDiffuserRotationCos * b - kDiffuserRotationSin * a;
            a = rotatedA;
            b = rotatedB;
        }
    }
    if (c.extraDiffusersOn) {
        a = commit(9, commit(8, a, reads[8]), reads[9]);
        b = commit(11, commit(10, b, reads[10]), reads[11]);
    }
    return {a, b};
}

/// Input side of a chunk: raw input, filters, smoothing, pre-delay, detector, early reflections,
/// input diffusion and saturation. Each stage feeds only the later ones, so each runs over the
/// whole chunk in turn, on the outputs of the one before. With the extra diffusers, where the
/// output diffusers' delays are longer than the chunk, their reads are taken here too, all 16
/// slots at once on W lanes, for the output side to use.
template <class V, class W>
inline void runInputSide(ReverbEngine& engine, const BlockConstants& c, BlockState& s, const float* inL,
                         const float* inR, int32_t frames, ChunkSignals& x) {
    for (int32_t i = 0; i < frames; ++i) {
        s.smoothing.value = s.smoothing.value + (s.smoothing.target - s.smoothing.value) * s.smoothing.rate;
        s.smoothing.value.store(&x.smoothed[4 * i]);
    }
    for (int32_t i = 0; i < frames; ++i) {
        // Both inputs are read before either output of the same index is written, so each
        // output may alias its input.
        const StereoSample raw{sanitize(inL[i]), sanitize(inR[i])};
        ChunkSignals::put(x.raw, i, raw);
        const StereoSample filtered = filterInputStep(c, s.filters, raw);
        ChunkSignals::put(x.delayed, i, predelayStep(engine, c, s.preEcho, filtered, x.smoothed[4 * i]));
        const DetectorGains gains = detectorStep(s.detector, c, raw);
        x.transientGain[i] = gains.transientGain;
        x.duckGain[i] = gains.duckGain;
        x.erDuck[i] = gains.erDuck;
    }
    earlyReflectionChunk<V>(engine.earlyReflections, c.earlyTaps, x.delayed, frames, x.early);

    AllpassBank& ap = s.allpasses;
    const bool allRunning = ap.allRunning(c.extraDiffusersOn ? 0x0FFFu : 0x00FFu);
    // With the Space model's extra diffusers there are 16 reads for the wide lanes to share.
    x.outputReadsTaken = c.extraDiffusersOn && ap.readsPrecedeWrites(0xF000u, frames);
    const std::array<int32_t, kAllpassCount> writeIndex = ap.writeIndex;
    for (int32_t i = 0; i < frames; ++i) {
        float* reads = &x.allpassReads[kAllpassCount * i];
        if (x.outputReadsTaken) {
            for (int first = 0; first < kAllpassCount; first += W::kLanes) readAllpassLanes<W>(ap, ap.everySlot, first, reads);
        } else {
            for (int first = 0; first < 8; first += V::kLanes) readAllpassLanes<V>(ap, ap.inputDiffusers, first, reads);
            if (c.extraDiffusersOn) readAllpassLanes<simd::Float4>(ap, ap.extraDiffusers, 8, reads);
        }
        const StereoSample early = x.stereo(x.early, i);
        const StereoSample delayed = x.stereo(x.delayed, i);
        const float a = 0.3f * early.left + 0.82f * delayed.left;
        const float b = 0.3f * early.right + 0.82f * delayed.right;
        const StereoSample diffused =
            allRunning ? diffuseInput(c, reads, a, b, [&](int k, float in, float v) { return ap.commitRunning(k, in, v); })
                       : diffuseInput(c, reads, a, b, [&](int k, float in, float v) { return ap.commit(k, in, v); });
        if (x.outputReadsTaken) {
            for (int first = 0; first < kAllpassCount; first += W::kLanes) advanceWriteIndices<W>(ap, ap.everySlot, first);
        } else {
            for (int first = 0; first < 8; first += V::kLanes) advanceWriteIndices<V>(ap, ap.inputDiffusers, first);
            if (c.extraDiffusersOn) advanceWriteIndices<simd::Float4>(ap, ap.extraDiffusers, 8);
        }
        ChunkSignals::put(x.tankInput, i, diffused);
    }
    // The output diffusers write from where they were: the output side moves them on.
    for (int k = 12; k < kAllpassCount; ++k) ap.writeIndex[k] = writeIndex[k];
    saturateChunkForTank<V>(c, s.saturation, frames, x.tankInput);
}

/// Output side of a chunk up to the post EQ: output diffusers, image, levels.
inline void runWetLevels(ReverbEngine& engine, const BlockConstants& c, BlockState& s, int32_t frames, ChunkSignals& x) {
    using simd::Float4;
    AllpassBank& ap = s.allpasses;
    const bool allRunning = ap.allRunning(0xF000u);
    for (int32_t i = 0; i < frames; ++i) {
        float* reads = &x.allpassReads[kAllpassCount * i];
        if (!x.outputReadsTaken) readAllpassLanes<Float4>(ap, ap.outputDiffusers, 12, reads);
        const StereoSample tank = x.stereo(x.tankOutput, i);
        float l;
        float r;
        if (allRunning) {
            l = ap.commitRunning(13, ap.commitRunning(12, tank.left, reads[12]), reads[13]);
            r = ap.commitRunning(15, ap.commitRunning(14, tank.right, reads[14]), reads[15]);
        } else {
            l = ap.commit(13, ap.commit(12, tank.left, reads[12]), reads[13]);
            r = ap.commit(15, ap.commit(14, tank.right, reads[14]), reads[15]);
        }
        advanceWriteIndices<Float4>(ap, ap.outputDiffusers, 12);
        ChunkSignals::put(x.wet, i,
                          wetLevels(engine, c, {l, r}, x.stereo(x.early, i), x.duckGain[i], x.erDuck[i], x.smoothed[4 * i + 2]));
    }
}

/// Width, mix, ceiling, outputs, meters and analyzer rings of a chunk; `first` is the chunk's
/// first sample within the block. The ring write index is read once and stored after every
/// sample, so that it always matches the samples written.
inline void runOutputs(ReverbEngine& engine, const BlockConstants& c, BlockState& s, int32_t first, int32_t frames,
                       const ChunkSignals& x, float* outL, float* outR, float& blockPeak) {
    SpectrumAnalyzer& analyzer = engine.analyzer;
    int32_t ring = analyzer.ringWriteIndex.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < frames; ++i) {
        const StereoSample raw = x.stereo(x.raw, i);
        const StereoSample wet = widthStep(s.sideLow, s.widening, c, x.stereo(x.wet, i), x.smoothed[4 * i + 3]);
        s.mix.update(x.smoothed[4 * i + 1]);
        const StereoSample out = mixStep(wet, raw, s.mix);
        outL[i] = out.left;
        outR[i] = out.right;

        blockPeak = std::max({blockPeak, std::fabs(wet.left), std::fabs(wet.right), std::fabs(out.left), std::fabs(out.right)});
        analyzer.wetRing[static_cast<size_t>(ring)].store((wet.left + wet.right) / 2.0f, std::memory_order_relaxed);
        analyzer.inputRing[static_cast<size_t>(ring)].store((raw.left + raw.right) / 2.0f, std::memory_order_relaxed);
        ring = (ring + 1) & (kSpectrumRingSize - 1);
        analyzer.ringWriteIndex.store(ring, std::memory_order_relaxed);
        if ((first + i) % kMeterInterval == 0) {
            const float wetLeftLevel = std::fabs(wet.left);
            const float wetRightLevel = std::fabs(wet.right);
            engine.duckReductionMeter = 1.0f - x.duckGain[i];
            engine.wetLeftMeter = wetLeftLevel;
            engine.wetRightMeter = wetRightLevel;
            engine.wetMeter = (wetLeftLevel + wetRightLevel) / 2.0f;
        }
    }
}

}  // namespace block_kernel

/// Processes `frames` samples of a block whose constants are `c`; raises `blockPeak` to the
/// largest wet and output magnitude. The tank and the allpass reads run on T lanes,
/// everything else on V lanes.
/// Audio thread.
template <class V, class T = V>
inline void processFrames(ReverbEngine& engine, const BlockConstants& c, const float* inL, const float* inR, float* outL,
                          float* outR, int32_t frames, float& blockPeak) {
    using namespace block_kernel;
    BlockState state(engine, c);
    const TankView tank(engine.tankLines);
    ChunkSignals x;
    for (int32_t first = 0; first < frames; first += kChunkFrames) {
        const int32_t n = std::min(kChunkFrames, frames - first);
        runInputSide<V, T>(engine, c, state, inL + first, inR + first, n, x);
        tankChunk<T>(engine, c, tank, x.tankInput, x.transientGain, n, x.tankOutput);
        runWetLevels(engine, c, state, n, x);
        runPostEq<V>(c, state.eq, n, x.wet);
        runOutputs(engine, c, state, first, n, x, outL + first, outR + first, blockPeak);
    }
    state.storeTo(engine, c);
}
