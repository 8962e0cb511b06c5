#pragma once
// The per-sample steps of the input stage, on state the block process keeps in locals for the
// length of a block: input filters, pre-delay with pre-echo, and the saturator and DC blocker
// in front of the tank. Audio thread.

#include <algorithm>
#include <cstdint>

#include "engine/block_process.h"
#include "engine/primitives.h"
#include "engine/primitives_lanes.h"
#include "engine/saturator_lanes.h"
#include "engine/stereo_lanes.h"

/// Both input filters' states for the length of a block.
struct InputFilterState {
    StereoBiquadState highPass;
    StereoBiquadState lowPass;

    static InputFilterState of(const ReverbEngine& engine) {
        return {StereoBiquadState::of(engine.preHighPass), StereoBiquadState::of(engine.preLowPass)};
    }
    void storeTo(ReverbEngine& engine) const {
        highPass.storeTo(engine.preHighPass);
        lowPass.storeTo(engine.preLowPass);
    }
};

/// Input high-pass, then low-pass, each when enabled.
inline StereoSample filterInputStep(const BlockConstants& c, InputFilterState& s, StereoSample raw) {
    if (!c.highPassOn && !c.lowPassOn) return raw;
    simd::Float4 x = stereoLanes(raw);
    if (c.highPassOn) x = stereoBiquadStep(c.preHighPass, s.highPass, x);
    if (c.lowPassOn) x = stereoBiquadStep(c.preLowPass, s.lowPass, x);
    return stereoOf(x);
}

namespace input_steps {

constexpr float kPreEchoMinAmount = 0.005f;
constexpr float kPreEchoMinDelay = 8.0f;

}  // namespace input_steps

/// The pre-echo filters of both channels for the length of a block, as lanes.
struct PreEchoState {
    simd::Float4 highPassInput;
    simd::Float4 highPassOutput;
    simd::Float4 lowPass;

    static PreEchoState of(const ReverbEngine& e) {
        using simd::Float4;
        return {Float4::pair(e.preEchoHighPassInput[0], e.preEchoHighPassInput[1]),
                Float4::pair(e.preEchoHighPassOutput[0], e.preEchoHighPassOutput[1]),
                Float4::pair(e.preEchoLowPassState[0], e.preEchoLowPassState[1])};
    }
    void storeTo(ReverbEngine& e) const {
        const StereoSample in = stereoOf(highPassInput);
        const StereoSample out = stereoOf(highPassOutput);
        const StereoSample low = stereoOf(lowPass);
        e.preEchoHighPassInput = {in.left, in.right};
        e.preEchoHighPassOutput = {out.left, out.right};
        e.preEchoLowPassState = {low.left, low.right};
    }
};

/// The echo fed back into the pre-delay: the delayed signal through a 220 Hz high-pass and a
/// 6200 Hz low-pass, scaled and soft-clipped, both channels as lanes.
inline StereoSample preEchoStep(const BlockConstants& c, PreEchoState& s, StereoSample delayed) {
    using simd::Float4;
    const Float4 x = stereoLanes(delayed);
    const Float4 highPassed = (x - s.highPassInput) * Float4::splat(c.preEchoHighPassGain) +
                              Float4::splat(c.preEchoHighPassPole) * s.highPassOutput;
    s.highPassInput = x;
    s.highPassOutput = highPassed;
    s.lowPass = s.lowPass + (highPassed - s.lowPass) * Float4::splat(c.preEchoLowPass);
    return stereoOf(softClipLanes(Float4::splat(c.preEcho) * s.lowPass));
}

/// Pre-delay read at `smoothed` samples (linear), pre-echo and pre-delay write; returns the
/// delayed signal.
inline StereoSample predelayStep(ReverbEngine& engine, const BlockConstants& c, PreEchoState& preEcho,
                                 StereoSample filtered, float smoothed) {
    const auto length = static_cast<int32_t>(engine.predelayLeft.size());
    const int32_t write = engine.predelayWrite;
    StereoSample delayed = filtered;
    if (smoothed >= 1.0f) {
        const float d = std::min(smoothed, static_cast<float>(length - 3));
        const auto i = static_cast<int32_t>(d);
        const float t = d - static_cast<float>(i);
        const auto at = static_cast<size_t>(slotBehind(write, i, length));
        const auto next = static_cast<size_t>(slotBehind(write, i + 1, length));
        const float l = engine.predelayLeft[at];
        const float r = engine.predelayRight[at];
        delayed.left = l + (engine.predelayLeft[next] - l) * t;
        delayed.right = r + (engine.predelayRight[next] - r) * t;
    }
    StereoSample echo;
    if (c.preEcho > input_steps::kPreEchoMinAmount && smoothed >= input_steps::kPreEchoMinDelay) {
        echo = preEchoStep(c, preEcho, delayed);
    }
    engine.predelayLeft[static_cast<size_t>(write)] = filtered.left + echo.left;
    engine.predelayRight[static_cast<size_t>(write)] = filtered.right + echo.right;
    engine.predelayWrite = write + 1 >= length ? 0 : write + 1;
    return delayed;
}

/// The saturator and DC blocker of both channels for the length of a block.
struct InputSaturationState {
    alignas(16) float previous[4] = {};  ///< saturator inputs, lanes 0 and 1
    simd::Float4 dcInput = simd::Float4::zero();
    simd::Float4 dcOutput = simd::Float4::zero();

    static InputSaturationState of(const ReverbEngine& engine) {
        InputSaturationState s;
        s.previous[0] = engine.inputSatState[0];
        s.previous[1] = engine.inputSatState[1];
        s.dcInput = simd::Float4::pair(engine.inputDcInput[0], engine.inputDcInput[1]);
        s.dcOutput = simd::Float4::pair(engine.inputDcOutput[0], engine.inputDcOutput[1]);
        return s;
    }
    void storeTo(ReverbEngine& engine) const {
        engine.inputSatState = {previous[0], previous[1]};
        const StereoSample in = stereoOf(dcInput);
        const StereoSample out = stereoOf(dcOutput);
        engine.inputDcInput = {in.left, in.right};
        engine.inputDcOutput = {out.left, out.right};
    }
};

/// The most samples saturateChunkForTank takes at once.
inline constexpr int32_t kInputSaturationFrames = 64;

/// The gentle saturator and the 20 Hz DC blocker that feed the tank, for `frames` (up to
/// kInputSaturationFrames) samples as left, right pairs, in place: the shaping and the saturator over all of them at once (the saturator's state is its
/// previous input; adaaTanhPairs), then the blend and the DC blocker sample after sample. The
/// pairs are read in whole vectors of V, so `pairs` holds 2 kInputSaturationFrames floats.
template <class V>
inline void saturateChunkForTank(const BlockConstants& c, InputSaturationState& s, int32_t frames, float* pairs) {
    using simd::Float4;
    constexpr int32_t kValues = 2 * kInputSaturationFrames;
    alignas(64) float shaped[kValues];
    alignas(64) float previous[kValues];
    alignas(64) float saturated[kValues];
    float scratch[3 * kValues];
    int32_t scratchAt[kValues];
    const int32_t count = 2 * frames;
    for (int32_t n = 0; n < count; n += V::kLanes) {
        const V x = V::load(pairs + n);
        (x + V::splat(c.inputSatPre) * x * softClipLanes(x)).store(shaped + n);
    }
    // The state after an input: the input, or 0 after one that is not finite.
    for (int32_t n = 0; n < count; ++n) previous[n] = n < 2 ? s.previous[n] : sanitize(shaped[n - 2]);
    adaaTanhPairs<V>(shaped, previous, count, c.inputSatDrive, saturated, scratch, scratchAt);
    s.previous[0] = sanitize(shaped[count - 2]);
    s.previous[1] = sanitize(shaped[count - 1]);
    const Float4 blend = Float4::splat(c.inputSatBlend);
    const Float4 gain = Float4::splat(c.inputDcGain);
    const Float4 pole = Float4::splat(c.inputDcPole);
    for (int32_t i = 0; i < frames; ++i) {
        const Float4 x = Float4::loadPair(pairs + 2 * i);
        const Float4 y = x + (Float4::loadPair(saturated + 2 * i) - x) * blend;
        const Float4 blocked = (y - s.dcInput) * gain + pole * s.dcOutput;
        s.dcInput = y;
        s.dcOutput = blocked;
        blocked.storePair(pairs + 2 * i);
    }
}
