#pragma once
// The octave-up shimmer inside the tank loop of the shimmer models: two feedback sums through a
// 350 Hz high-pass, the grain shifters, a 5800 Hz low-pass and a soft clip back into four lines
// each. Audio thread.

#include "engine/block_process.h"
#include "engine/primitives.h"

/// PitchShifter::process: one sample in, one sample out an octave higher.
inline float pitchShift(PitchShifter& shifter, float x) {
    const auto n = static_cast<int32_t>(shifter.buffer.size());
    if (n < 2 || shifter.period < 1) return 0.0f;
    shifter.buffer[static_cast<size_t>(shifter.writeIndex)] = x;
    const auto periodF = static_cast<float>(shifter.period);
    shifter.phaseA += 1.0f;
    if (shifter.phaseA >= periodF) shifter.phaseA -= periodF;
    shifter.phaseB += 1.0f;
    if (shifter.phaseB >= periodF) shifter.phaseB -= periodF;
    const auto grain = [&](float phase) {
        // 1 <= back <= period <= n / 2: one step back over the start of the buffer at most.
        const auto back = static_cast<int32_t>(periodF - phase);
        const int32_t at = shifter.writeIndex - back;
        const float sample = shifter.buffer[static_cast<size_t>(at < 0 ? at + n : at)];
        const float p = phase / periodF;
        const float q = 4.0f * p * (1.0f - p);
        return q * (0.25f * q + 0.75f) * sample;
    };
    const float out = grain(shifter.phaseA) + grain(shifter.phaseB);
    if (++shifter.writeIndex >= n) shifter.writeIndex = 0;
    return out;
}

inline float shimmerChannel(ReverbEngine& engine, const BlockConstants& c, PitchShifter& shifter, float x, int channel) {
    const float highPassed = dcBlock(x, engine.shimmerHighPassInput[channel], engine.shimmerHighPassOutput[channel],
                                     c.shimmerHighPassPole, c.shimmerHighPassGain);
    const float shifted = pitchShift(shifter, highPassed);
    const float smoothed = onePoleLowPass(engine.shimmerLowPassState[channel], shifted, c.shimmerLowPass);
    return 0.869565f * softClip(1.15f * smoothed);
}

/// Adds the shimmer to the mixed feedback values f of the 16 lines.
inline void addShimmer(ReverbEngine& engine, const BlockConstants& c, float* f) {
    const float sL = 0.35f * (f[0] + f[4] - f[8] + f[12]);
    const float sR = 0.35f * (f[1] + f[5] - f[9] + f[13]);
    const float gL = shimmerChannel(engine, c, engine.pitchLeft, sL, 0);
    const float gR = shimmerChannel(engine, c, engine.pitchRight, sR, 1);
    const float a = c.shimmerA;
    const float b = c.shimmerB;
    f[0] += a * gL;
    f[4] += a * gL;
    f[8] -= b * gL;
    f[12] += b * gL;
    f[1] += a * gR;
    f[5] += a * gR;
    f[9] -= b * gR;
    f[13] += b * gR;
}
