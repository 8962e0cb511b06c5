// Input stage: input filters, pre-delay with pre-echo, early reflections, input diffusion and the
// gentle input saturator that feeds the tank.

#include <algorithm>
#include <cmath>

#include "engine/block_process.h"
#include "engine/primitives.h"

namespace {

constexpr float kPreEchoMinAmount = 0.005f;
constexpr float kPreEchoMinDelay = 8.0f;
constexpr float kDiffuserRotationCos = 0.975f;
constexpr float kDiffuserRotationSin = 0.222f;

float filterChannel(const BlockConstants& constants, Biquad& highPass, Biquad& lowPass, float x, bool left) {
    if (constants.highPassOn) {
        x = sanitize(x);
        x = static_cast<float>(left ? highPass.stepLeft(x) : highPass.stepRight(x));
    }
    if (constants.lowPassOn) {
        x = sanitize(x);
        x = static_cast<float>(left ? lowPass.stepLeft(x) : lowPass.stepRight(x));
    }
    return x;
}

// Linear read `delay` samples behind the write index.
float readPredelay(const std::vector<float>& buffer, int32_t writeIndex, float delay) {
    const int32_t length = static_cast<int32_t>(buffer.size());
    float d = delay;
    if (!(d >= 1.0f)) d = 1.0f;
    d = std::min(d, static_cast<float>(length - 3));
    const int32_t i = static_cast<int32_t>(d);
    const float t = d - static_cast<float>(i);
    const float vi = buffer[static_cast<size_t>(slotBehind(writeIndex, i, length))];
    const float vNext = buffer[static_cast<size_t>(slotBehind(writeIndex, i + 1, length))];
    return vi + (vNext - vi) * t;
}

float preEchoOf(ReverbEngine& engine, const BlockConstants& constants, float delayed, int channel) {
    const float highPassed = dcBlock(delayed, engine.preEchoHighPassInput[channel], engine.preEchoHighPassOutput[channel],
                                     constants.preEchoHighPassPole, constants.preEchoHighPassGain);
    const float shaped = onePoleLowPass(engine.preEchoLowPassState[channel], highPassed, constants.preEchoLowPass);
    return softClip(constants.preEcho * shaped);
}

float saturateForTank(ReverbEngine& engine, const BlockConstants& constants, float x, int channel) {
    const float s = adaaTanh(engine.inputSatState[channel], x + constants.inputSatPre * x * softClip(x), constants.inputSatDrive);
    const float y = x + (s - x) * constants.inputSatBlend;
    return dcBlock(y, engine.inputDcInput[channel], engine.inputDcOutput[channel], constants.inputDcPole, constants.inputDcGain);
}

}  // namespace

StereoSample filterInput(ReverbEngine& engine, const BlockConstants& constants, StereoSample raw) {
    return {filterChannel(constants, engine.preHighPass, engine.preLowPass, raw.left, true),
            filterChannel(constants, engine.preHighPass, engine.preLowPass, raw.right, false)};
}

StereoSample runPredelay(ReverbEngine& engine, const BlockConstants& constants, StereoSample filtered) {
    const float smoothed = engine.smoothedPredelay;
    StereoSample delayed = filtered;
    if (smoothed >= 1.0f) {
        delayed.left = readPredelay(engine.predelayLeft, engine.predelayWrite, smoothed);
        delayed.right = readPredelay(engine.predelayRight, engine.predelayWrite, smoothed);
    }
    StereoSample echo;
    if (constants.preEcho > kPreEchoMinAmount && smoothed >= kPreEchoMinDelay) {
        echo.left = preEchoOf(engine, constants, delayed.left, 0);
        echo.right = preEchoOf(engine, constants, delayed.right, 1);
    }
    const auto write = static_cast<size_t>(engine.predelayWrite);
    engine.predelayLeft[write] = filtered.left + echo.left;
    engine.predelayRight[write] = filtered.right + echo.right;
    if (++engine.predelayWrite >= static_cast<int32_t>(engine.predelayLeft.size())) engine.predelayWrite = 0;
    return delayed;
}

TankFeed feedTank(ReverbEngine& engine, const BlockConstants& constants, StereoSample delayed, const float* allpassReads) {
    TankFeed feed;
    feed.early = engine.earlyReflections.process(delayed.left, delayed.right);

    auto& ap = engine.allpasses;
    float a = 0.3f * feed.early.left + 0.82f * delayed.left;
    float b = 0.3f * feed.early.right + 0.82f * delayed.right;
    for (int stage = 0; stage < 4; ++stage) {
        a = ap[static_cast<size_t>(stage)].commit(a, allpassReads[stage]);
        b = ap[static_cast<size_t>(stage + 4)].commit(b, allpassReads[stage + 4]);
        if (stage == 1) {
            const float rotatedA = kDiffuserRotationCos * a + kDiffuserRotationSin * b;
            const float rotatedB = kDiffuserRotationCos * b - kDiffuserRotationSin * a;
            a = rotatedA;
            b = rotatedB;
        }
    }
    if (constants.extraDiffusersOn) {
        a = ap[9].commit(ap[8].commit(a, allpassReads[8]), allpassReads[9]);
        b = ap[11].commit(ap[10].commit(b, allpassReads[10]), allpassReads[11]);
    }
    feed.tankInput = {saturateForTank(engine, constants, a, 0), saturateForTank(engine, constants, b, 1)};
    return feed;
}
