// The tank: 16 modulated delay lines mixed by a Hadamard matrix, with per-line three-band
// damping, air absorption, DC blocking and a soft saturator in every feedback path, and the
// octave-up shimmer of the shimmer models. The per-line work runs four lines at a time; each
// lane computes exactly the scalar expression.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/block_process.h"
#include "engine/primitives.h"
#include "engine/primitives4.h"
#include "engine/tank.h"
#include "engine/tank_tables.h"

namespace {

constexpr float kDelayGlide = 0.0015f;
constexpr float kFreezeGain = 0.9992f;
constexpr float kSafetyThreshold = 2.2f;
constexpr int32_t kMinReadableLength = 16;
constexpr int32_t kMinWritableLength = 8;
constexpr int kLanes = 4;

// Modulated delays of all lines; advances the glides and the LFOs.
void advanceDelays(TankLines& t, const TankCoefficients& c, float* delay) {
    const Float4 twoPi = splat4(kTwoPi);
    for (int g = 0; g < kTankLineCount; g += kLanes) {
        Float4 current = load4(&t.currentDelay[g]);
        current = current + (load4(&c.targetDelay[g]) - current) * splat4(kDelayGlide);
        store4(&t.currentDelay[g], current);
        Float4 p1 = load4(&t.phase1[g]) + load4(&c.increment1[g]);
        Float4 p2 = load4(&t.phase2[g]) + load4(&c.increment2[g]);
        p1 = select4(p1 >= twoPi, p1 - twoPi, p1);
        p2 = select4(p2 >= twoPi, p2 - twoPi, p2);
        store4(&t.phase1[g], p1);
        store4(&t.phase2[g], p2);
        const Float4 m = splat4(0.22f) * fastSin4(p2) + splat4(0.78f) * fastSin4(p1);
        const Float4 d = m * load4(&c.modDepth[g]) + current;
        const Float4 hi = load4(&c.maxDelay[g]);
        // Written so that a non-finite delay reads at the minimum instead of out of bounds.
        store4(delay + g, select4(d > hi, hi, select4(d >= splat4(4.0f), d, splat4(4.0f))));
    }
}

// Catmull-Rom reads of all lines: the four taps of every line are gathered, then interpolated.
void readLines(const TankLines& t, const float* delay, float* r) {
    alignas(64) float y0[kTankLineCount], y1[kTankLineCount], y2[kTankLineCount], y3[kTankLineCount];
    for (int k = 0; k < kTankLineCount; ++k) {
        const int32_t length = t.length[k];
        if (length < kMinReadableLength) {
            y0[k] = y1[k] = y2[k] = y3[k] = 0.0f;
            continue;
        }
        const float* line = t.memory.data() + t.offset[k];
        const auto i = static_cast<int32_t>(delay[k]);
        const int32_t w = t.writeIndex[k];
        y0[k] = line[slotBehind(w, i - 1, length)];
        y1[k] = line[slotBehind(w, i, length)];
        y2[k] = line[slotBehind(w, i + 1, length)];
        y3[k] = line[slotBehind(w, i + 2, length)];
    }
    for (int g = 0; g < kTankLineCount; g += kLanes) {
        const Float4 d = load4(delay + g);
        const Float4 frac = d - truncateToWhole4(d);
        const Float4 t01 = select4(frac < splat4(0.0f), splat4(0.0f), select4(splat4(1.0f) < frac, splat4(1.0f), frac));
        store4(r + g, catmullRom4(load4(y0 + g), load4(y1 + g), load4(y2 + g), load4(y3 + g), t01));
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

// DC blocker of four lines.
inline Float4 dcBlock4(TankLines& t, const TankCoefficients& c, int g, Float4 x) {
    const Float4 y = (x - load4(&t.dcInput[g])) * load4(&c.dcGain[g]) + load4(&c.dcPole[g]) * load4(&t.dcOutput[g]);
    store4(&t.dcInput[g], x);
    store4(&t.dcOutput[g], y);
    return y;
}

// One-pole low-pass of four lines; returns the new state.
inline Float4 lowPass4(float* state, const float* split, Float4 v) {
    const Float4 s = load4(state);
    const Float4 next = s + (v - s) * load4(split);
    store4(state, next);
    return next;
}

// Feedback values in normal (not frozen) operation: injection, DC blocker, three-band damping,
// air absorption and saturation.
void dampLines(TankLines& t, const BlockConstants& c, const float* f, StereoSample input, float transientGain, float* v) {
    const TankCoefficients& coefficients = c.tank;
    alignas(16) const float alternating[kLanes] = {input.left, input.right, input.left, input.right};
    const Float4 in = load4(alternating);
    for (int g = 0; g < kTankLineCount; g += kLanes) {
        const Float4 x = load4(f + g) + splat4(0.5f) * splat4(transientGain) * loadUnaligned4(&kTankInjectionSign[g]) * in;
        Float4 value = dcBlock4(t, coefficients, g, x) * load4(&coefficients.midGain[g]);
        const Float4 high = lowPass4(&t.highState[g], &t.highSplit[g], value);
        value = (value - high) * load4(&coefficients.highRelative[g]) + high;
        const Float4 low = lowPass4(&t.lowState[g], &t.lowSplit[g], value);
        value = value + (load4(&coefficients.lowRelative[g]) - splat4(1.0f)) * low;
        const Float4 air = lowPass4(&t.airState[g], &t.airSplit[g], value);
        store4(v + g, (value - air) * load4(&coefficients.airGain[g]) + air);
    }

    // adaaTanh of every line: the small-signal series four lines at a time, the full form (large
    // or non-finite values) line by line.
    const float drive = std::clamp(c.tankSatDrive, 0.05f, 4.0f);
    const Float4 d = splat4(drive);
    const Float4 smallLimit = splat4(0.35f);
    for (int g = 0; g < kTankLineCount; g += kLanes) {
        const Float4 x = load4(v + g);
        const Float4 x1 = load4(&t.satState[g]);
        const Float4 dx = d * x;
        const Float4 dx1 = d * x1;
        const Mask4 small = abs4(dx) < smallLimit && abs4(dx1) < smallLimit;
        const Float4 a = dx1 * dx1;
        const Float4 b = dx * dx;
        const Float4 h = a * a + b * b;
        alignas(16) float previous[kLanes];
        alignas(16) float s[kLanes];
        store4(previous, x1);
        store4(s, (splat4(1.0f) - (a + b) / splat4(6.0f) + (a * b + h) * splat4(0.044444446f) -
                   h * (a + b) * splat4(0.013492064f)) * (x + x1) / splat4(2.0f));
        store4(&t.satState[g], x);
        const int smallLanes = maskBits4(small);
        for (int lane = 0; smallLanes != 0xF && lane < kLanes; ++lane) {
            if (smallLanes & (1 << lane)) continue;
            float state = previous[lane];
            s[lane] = adaaTanh(state, v[g + lane], drive);
            t.satState[g + lane] = state;
        }
        store4(v + g, x + (load4(s) - x) * splat4(c.tankSatBlend));
    }
}

void freezeLines(TankLines& t, const BlockConstants& c, const float* f, float* v) {
    for (int g = 0; g < kTankLineCount; g += kLanes) {
        store4(v + g, dcBlock4(t, c.tank, g, splat4(kFreezeGain) * load4(f + g)));
    }
}

void writeLines(TankLines& t, float* v) {
    // Safety limiter; a non-finite value (only possible from broken coefficients) would
    // circulate forever and is written as 0.
    for (int g = 0; g < kTankLineCount; g += kLanes) {
        const Float4 x = load4(v + g);
        const Float4 limited = select4(abs4(x) > splat4(kSafetyThreshold), splat4(2.5f) * softClip4(splat4(0.4f) * x), x);
        store4(v + g, select4(abs4(limited) <= splat4(FLT_MAX), limited, splat4(0.0f)));
    }
    for (int k = 0; k < kTankLineCount; ++k) {
        const int32_t length = t.length[k];
        if (length < kMinWritableLength) continue;
        t.memory[static_cast<size_t>(t.offset[k] + t.writeIndex[k])] = v[k];
        if (++t.writeIndex[k] >= length) t.writeIndex[k] = 0;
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
    alignas(64) float v[kTankLineCount];
    if (c.freeze) {
        freezeLines(t, c, f, v);
    } else {
        dampLines(t, c, f, input, transientGain, v);
    }
    writeLines(t, v);
    return out;
}
