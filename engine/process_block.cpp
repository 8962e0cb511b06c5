/*
 * Runs one stereo block through the reverb engine, or writes silence instead once input and tail
 * have died away. The sleep decision is split around the processing: one half, before it, counts
 * silent input samples and decides whether to skip, and the other, after it, counts consecutive
 * quiet blocks from the measured output peak. Both work on quietBlocks and silentSamples in the
 * engine, so they must see the same freeze flag, input peak and pre-delay target.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/block_kernels.h"
#include "engine/block_process.h"
#include "engine/primitives.h"
#include "engine/reverb_engine.h"

namespace {

// Linear amplitudes: 1e-7 is -140 dB and 1e-6 is -120 dB relative to 1.0.
constexpr float kWakePeak = 1e-7f;
constexpr float kQuietOutputPeak = 1e-6f;
constexpr float kQuietDuckEnvelope = 1e-6f;
constexpr int32_t kQuietBlocksToSleep = 50;
constexpr int32_t kMaxQuietBlocks = 60;

// Pre-delay target in whole samples, limited to the buffer.
int32_t predelayTargetSamples(const ReverbEngine& engine, int32_t predelayLength) {
    const float samples = engine.effectivePredelayMs() * 0.001f * engine.sampleRate.load();
    if (!(samples >= 0.0f)) return 0;  // also catches a non-finite value
    // Positive infinity ends here. Both range checks must precede the cast, since converting an
    // out-of-range float to an integer is undefined.
    if (samples >= static_cast<float>(predelayLength - 1)) return predelayLength - 1;
    return static_cast<int32_t>(samples);
}

float inputBlockPeak(const float* inL, const float* inR, int32_t frames) {
    float peak = 0.0f;
    for (int32_t i = 0; i < frames; ++i) {
        peak = std::max(peak, std::fabs(sanitize(inL[i])));
        peak = std::max(peak, std::fabs(sanitize(inR[i])));
    }
    return peak;
}

void clearMeters(ReverbEngine& engine) {
    engine.duckReductionMeter = 0.0f;
    engine.wetLeftMeter = 0.0f;
    engine.wetRightMeter = 0.0f;
    engine.wetMeter = 0.0f;
    engine.inputPeakMeter = 0.0f;
}

// Start-of-block half of the tail sleep: true when this block is to be skipped as silent.
bool tailSleeps(ReverbEngine& engine, bool freeze, float inputPeak, int32_t pdTarget, int32_t frames) {
    if (freeze || inputPeak >= kWakePeak) {
        engine.quietBlocks = 0;
        engine.silentSamples = 0;
        return false;
    }
    const int64_t predelayLength = static_cast<int64_t>(engine.predelayLeft.size());
    const int64_t silentLimit = 6 * predelayLength + 500000;
    int64_t silent = engine.silentSamples.load();
    // Counting stops at a limit above the longest echoSpan, 5 * (predelayLength - 1), so long
    // silence cannot overflow the 32-bit counter.
    if (silent < silentLimit) {
        silent = std::min<int64_t>(silent + frames, std::numeric_limits<int32_t>::max());
        engine.silentSamples = static_cast<int32_t>(silent);
    }
    // With pre-echo on, pdTarget 882 and 512 frames, needed is 4410 + 25600 = 30010 silent
    // samples.
    const int64_t echoSpan = engine.preEcho.load() > 0.01f ? 5 * static_cast<int64_t>(pdTarget) : pdTarget;
    const int64_t needed = echoSpan + 50 * static_cast<int64_t>(frames);
    return silent >= needed && engine.quietBlocks.load() > kQuietBlocksToSleep - 1;
}

// End-of-block half of the tail sleep.
void countQuietBlock(ReverbEngine& engine, bool freeze, float inputPeak, float blockPeak, int32_t pdTarget) {
    // The silentSamples test keeps a block from counting as quiet while earlier input may still be
    // waiting in the pre-delay.
    const bool quiet = !freeze && inputPeak < kWakePeak && blockPeak < kQuietOutputPeak &&
                       engine.duckEnvelope < kQuietDuckEnvelope && engine.silentSamples.load() >= pdTarget;
    // One loud block restarts the count. Skipped blocks never get here, so the count holds and
    // sleep lasts until tailSleeps resets it.
    engine.quietBlocks = quiet ? std::min(engine.quietBlocks.load() + 1, kMaxQuietBlocks) : 0;
}

}  // namespace

void ReverbEngine::processBlock(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    if (predelayLeft.empty() || frames < 1) return;
    if (!inL || !inR || !outL || !outR) return;

    const int32_t pdTarget = predelayTargetSamples(*this, static_cast<int32_t>(predelayLeft.size()));
    // Measured before anything is written, because an output may alias its input.
    const float inputPeak = inputBlockPeak(inL, inR, frames);
    // Read once, as a control thread may switch it mid-block.
    const bool freezeOn = freeze.load();
    if (tailSleeps(*this, freezeOn, inputPeak, pdTarget, frames)) {
        std::fill(outL, outL + frames, 0.0f);
        std::fill(outR, outR + frames, 0.0f);
        clearMeters(*this);
        return;
    }
    inputPeakMeter = inputPeak;

    BlockConstants constants;
    computeBlockConstants(*this, pdTarget, freezeOn, constants);

    float blockPeak = 0.0f;
    processFramesAt(simdLevel, *this, constants, inL, inR, outL, outR, frames, blockPeak);

    countQuietBlock(*this, freezeOn, inputPeak, blockPeak, pdTarget);
}
