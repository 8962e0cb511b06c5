// The tank: 16 modulated delay lines mixed by a Hadamard matrix, with per-line three-band
// damping, air absorption, DC blocking and a soft saturator in every feedback path, and the
// octave-up shimmer of the shimmer models.

#include <algorithm>
#include <cmath>

#include "engine/block_process.h"
#include "engine/primitives.h"
#include "engine/tank.h"
#include "engine/tank_tables.h"

namespace {

constexpr float kDelayGlide = 0.0015f;
constexpr float kFreezeGain = 0.9992f;
constexpr float kSafetyThreshold = 2.2f;
constexpr int32_t kMinReadableLength = 16;
constexpr int32_t kMinWritableLength = 8;

// Modulated delays of all lines; advances the glides and the LFOs.
void advanceDelays(TankLines& t, const TankCoefficients& coefficients, float* delay) {
    for (int k = 0; k < kTankLineCount; ++k) {
        t.currentDelay[k] = t.currentDelay[k] + (coefficients.targetDelay[k] - t.currentDelay[k]) * kDelayGlide;
    }
    for (int k = 0; k < kTankLineCount; ++k) {
        float p1 = t.phase1[k] + coefficients.increment1[k];
        float p2 = t.phase2[k] + coefficients.increment2[k];
        p1 = p1 >= kTwoPi ? p1 - kTwoPi : p1;
        p2 = p2 >= kTwoPi ? p2 - kTwoPi : p2;
        t.phase1[k] = p1;
        t.phase2[k] = p2;
    }
    for (int k = 0; k < kTankLineCount; ++k) {
        const float m = 0.22f * fastSin(t.phase2[k]) + 0.78f * fastSin(t.phase1[k]);
        const float d = m * coefficients.modDepth[k] + t.currentDelay[k];
        const float hi = static_cast<float>(t.length[k] - 8);
        // Written so that a non-finite delay reads at the minimum instead of out of bounds.
        delay[k] = d > hi ? hi : (d >= 4.0f ? d : 4.0f);
    }
}

void readLines(const TankLines& t, const float* delay, float* r) {
    for (int k = 0; k < kTankLineCount; ++k) {
        const int32_t length = t.length[k];
        r[k] = length < kMinReadableLength
                   ? 0.0f
                   : catmullRomRead(t.memory.data() + t.offset[k], length, t.writeIndex[k], delay[k]);
    }
}

float shimmerChannel(ReverbEngine& engine, const BlockConstants& c, PitchShifter& shifter, float x, int channel) {
    const float highPassed = dcBlock(x, engine.shimmerHighPassInput[channel], engine.shimmerHighPassOutput[channel],
                                     c.shimmerHighPassPole, c.shimmerHighPassGain);
    const float shifted = shifter.process(highPassed);
    const float smoothed = onePoleLowPass(engine.shimmerLowPassState[channel], shifted, c.shimmerLowPass);
    return 0.869565f * softClip(1.15f * smoothed);
}

void addShimmer(ReverbEngine& engine, const BlockConstants& c, float* f) {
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

// The value written back into line k in normal (not frozen) operation.
float dampedFeedback(TankLines& t, const BlockConstants& c, int k, float x) {
    const TankCoefficients& coefficients = c.tank;
    const float y = dcBlock(x, t.dcInput[k], t.dcOutput[k], coefficients.dcPole[k], coefficients.dcGain[k]);
    float v = y * coefficients.midGain[k];
    t.highState[k] = t.highState[k] + (v - t.highState[k]) * t.highSplit[k];
    v = (v - t.highState[k]) * coefficients.highRelative[k] + t.highState[k];
    t.lowState[k] = t.lowState[k] + (v - t.lowState[k]) * t.lowSplit[k];
    v = v + (coefficients.lowRelative[k] - 1.0f) * t.lowState[k];
    t.airState[k] = t.airState[k] + (v - t.airState[k]) * t.airSplit[k];
    v = (v - t.airState[k]) * coefficients.airGain[k] + t.airState[k];
    const float s = adaaTanh(t.satState[k], v, c.tankSatDrive);
    return v + (s - v) * c.tankSatBlend;
}

void writeLines(TankLines& t, const BlockConstants& c, const float* f, StereoSample input, float transientGain) {
    for (int k = 0; k < kTankLineCount; ++k) {
        float v;
        if (c.freeze) {
            const float x = kFreezeGain * f[k];
            v = dcBlock(x, t.dcInput[k], t.dcOutput[k], c.tank.dcPole[k], c.tank.dcGain[k]);
        } else {
            const float in = (k % 2 == 0) ? input.left : input.right;
            const float x = f[k] + 0.5f * transientGain * kTankInjectionSign[k] * in;
            v = dampedFeedback(t, c, k, x);
        }
        if (std::fabs(v) > kSafetyThreshold) v = 2.5f * softClip(0.4f * v);
        const int32_t length = t.length[k];
        if (length >= kMinWritableLength) {
            // A non-finite value would circulate forever; it can only come from broken coefficients.
            t.memory[static_cast<size_t>(t.offset[k] + t.writeIndex[k])] = sanitize(v);
            if (++t.writeIndex[k] >= length) t.writeIndex[k] = 0;
        }
    }
}

}  // namespace

float PitchShifter::process(float x) {
    const auto n = static_cast<int32_t>(buffer.size());
    if (n < 2 || period < 1) return 0.0f;
    buffer[static_cast<size_t>(writeIndex)] = x;
    const auto periodF = static_cast<float>(period);
    phaseA += 1.0f;
    if (phaseA >= periodF) phaseA -= periodF;
    phaseB += 1.0f;
    if (phaseB >= periodF) phaseB -= periodF;
    const auto grain = [&](float phase) {
        const auto back = static_cast<int32_t>(periodF - phase);
        const float sample = buffer[static_cast<size_t>((writeIndex + n - back) % n)];
        const float p = phase / periodF;
        const float q = 4.0f * p * (1.0f - p);
        return q * (0.25f * q + 0.75f) * sample;
    };
    const float out = grain(phaseA) + grain(phaseB);
    if (++writeIndex >= n) writeIndex = 0;
    return out;
}

StereoSample runTank(ReverbEngine& engine, const BlockConstants& c, StereoSample input, float transientGain) {
    TankLines& t = engine.tankLines;
    alignas(64) float delay[kTankLineCount];
    alignas(64) float f[kTankLineCount];
    advanceDelays(t, c.tank, delay);
    readLines(t, delay, f);

    const StereoSample out{0.54f * (f[0] - f[2] + f[4] - f[6] + f[8] - f[10] + f[12] - f[14]),
                           0.54f * (f[1] - f[3] + f[5] - f[7] + f[9] - f[11] + f[13] - f[15])};
    hadamardMix16(std::span<float, 16>(f, kTankLineCount));
    if (c.shimmerOn) addShimmer(engine, c, f);
    writeLines(t, c, f, input, transientGain);
    return out;
}
