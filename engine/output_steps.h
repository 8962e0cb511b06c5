#pragma once
// The per-sample steps of the dynamics and the output stage: detector and ducking, stereo image
// and levels, width, the equal-power mix and the output ceiling. Audio thread.

#include <algorithm>
#include <cmath>

#include "engine/block_process.h"
#include "engine/primitives.h"

/// The detector's filter states and envelopes for the length of a block.
struct DetectorState {
    float previousInput = 0.0f;
    float highPass = 0.0f;
    float lowPass = 0.0f;
    float fast = 0.0f;
    float slow = 0.0f;
    float transient = 0.0f;
    float duck = 0.0f;

    static DetectorState of(const ReverbEngine& e) {
        return {e.detectorPreviousInput, e.detectorHighPass, e.detectorLowPass, e.fastEnvelope,
                e.slowEnvelope, e.transientEnvelope, e.duckEnvelope};
    }
    void storeTo(ReverbEngine& e) const {
        e.detectorPreviousInput = previousInput;
        e.detectorHighPass = highPass;
        e.detectorLowPass = lowPass;
        e.fastEnvelope = fast;
        e.slowEnvelope = slow;
        e.transientEnvelope = transient;
        e.duckEnvelope = duck;
    }
};

namespace output_steps {

// Envelope with separate attack (rising) and release coefficients.
inline void followAttackRelease(float& envelope, float x, float attack, float release) {
    followEnvelope(envelope, x, envelope < x ? attack : release);
}

}  // namespace output_steps

/// Level detector, transient gain and ducking from the raw input.
inline DetectorGains detectorStep(DetectorState& s, const BlockConstants& c, StereoSample raw) {
    using output_steps::followAttackRelease;
    const float m = (raw.left + raw.right) / 2.0f;
    s.highPass = m - s.previousInput + c.detectorHighPassPole * s.highPass;
    s.previousInput = m;
    onePoleLowPass(s.lowPass, s.highPass, c.detectorLowPass);
    const float level = 0.65f * (std::fabs(raw.left) + std::fabs(raw.right)) / 2.0f + 0.35f * std::fabs(s.lowPass);

    followAttackRelease(s.fast, level, c.fastAttack, c.fastRelease);
    followAttackRelease(s.slow, level, c.slowAttack, c.slowRelease);
    const float transient = std::max(0.0f, s.fast - 1.15f * s.slow);
    followAttackRelease(s.transient, transient, c.transientAttack, c.transientRelease);

    DetectorGains gains;
    gains.transientGain = std::clamp(1.0f / (s.transient * c.transientDepth * 1.45f + 1.0f), 0.68f, 1.0f);

    // Loud passages release more slowly.
    const float loudness = std::clamp(2.5f * s.slow, 0.0f, 1.0f);
    const float release = c.release145ms + (c.release245ms - c.release145ms) * loudness;
    followEnvelope(s.duck, level, level > s.duck ? c.attack5ms : release);
    gains.duckGain = c.freeze ? 1.0f : std::clamp(1.0f / (s.duck * c.duck * 3.1f + 1.0f), 0.12f, 1.0f);
    gains.erDuck = 1.0f - 0.35f * (1.0f - gains.duckGain);
    return gains;
}

/// Stereo image of the diffused tank output, the Vintage colouring, and the wet and early
/// levels at the smoothed distance.
inline StereoSample wetLevels(ReverbEngine& engine, const BlockConstants& c, StereoSample diffused, StereoSample early,
                              float duckGain, float erDuck, float distance) {
    float left = diffused.left + 0.13f * diffused.right;
    float right = diffused.right + 0.13f * diffused.left;
    if (c.vintageOn) {
        const float lowLeft = onePoleLowPass(engine.vintageLowPassState[0], left, c.vintageLowPass);
        const float lowRight = onePoleLowPass(engine.vintageLowPassState[1], right, c.vintageLowPass);
        left = 0.7f * lowLeft + 0.3f * left;
        right = 0.7f * lowRight + 0.3f * right;
    }
    const float wet = (0.55f * distance + 0.45f) * c.modelTankGain * c.outputGainComp * duckGain;
    const float er = (1.0f - 0.65f * distance) * c.modelErGain * c.erLevel * erDuck;
    return {wet * left + er * early.left, wet * right + er * early.right};
}

/// The side gains of the widening branch (width above 1) for one smoothed width, kept while
/// the width stays the same.
struct WideningGains {
    float w = -1.0f;
    float lowGain = 0.0f;   ///< 0.14 e + 0.82
    float highGain = 0.0f;  ///< h
    float norm = 1.0f;      ///< n

    void update(float smoothedWidth) {
        if (smoothedWidth == w) return;
        w = smoothedWidth;
        const float e = smoothedWidth - 1.0f;
        const float h = 0.24f * e + 1.0f;
        lowGain = 0.14f * e + 0.82f;
        highGain = h;
        norm = std::sqrt((h * h + 1.0f) / 2.0f);
    }
};

/// Width stage at the smoothed width: the wet signal L, R after width.
inline StereoSample widthStep(float& sideLowState, WideningGains& widening, const BlockConstants& c, StereoSample wet,
                              float smoothedWidth) {
    const float w = c.width <= 1e-4f ? 0.0f : smoothedWidth;
    const float mid = (wet.left + wet.right) / 2.0f;
    const float side = (wet.right - wet.left) / 2.0f;
    const float sideLow = onePoleLowPass(sideLowState, side, c.sideLowPass);
    const float sideHigh = side - sideLow;
    if (w <= 1.0f) {
        // Narrowing also tucks the lowest side content in a little.
        const float s = w * (0.82f * sideLow + sideHigh);
        return {mid - s, mid + s};
    }
    widening.update(w);
    const float s = widening.lowGain * sideLow + widening.highGain * sideHigh;
    return {(mid - s) / widening.norm, (mid + s) / widening.norm};
}

/// Soft ceiling of one output sample: unchanged up to 0.88, never beyond 0.995.
inline float ceilingOf(float x) {
    constexpr float kCeiling = 0.88f;
    const float o = sanitize(x);
    const float magnitude = std::fabs(o);
    if (magnitude <= kCeiling) return o;
    const float limited = kCeiling + 0.115f * softClip((magnitude - kCeiling) * 8.69f);
    return o < 0.0f ? -limited : limited;
}

/// Wet and dry gains of the equal-power mix for one smoothed mix value. The mix settles, so
/// the gains of the last value are kept and only recomputed when it changes.
struct MixGains {
    float mu = -1.0f;
    float wet = 0.0f;
    float dry = 1.0f;

    void update(float smoothedMix) {
        if (smoothedMix == mu) return;
        mu = smoothedMix;
        if (smoothedMix <= 1e-5f) {
            wet = 0.0f;
            dry = 1.0f;
        } else if (smoothedMix >= 0.99999f) {
            wet = 1.0f;
            dry = 0.0f;
        } else {
            const float theta = std::clamp(smoothedMix, 0.0f, 1.0f) * kPi / 2.0f;
            wet = fastSin(theta);
            dry = fastSin(kHalfPi - theta);
        }
    }
};

/// Equal-power dry/wet mix with gains for the smoothed mix, then the output ceiling.
inline StereoSample mixStep(StereoSample wet, StereoSample raw, const MixGains& g) {
    return {ceilingOf(g.wet * wet.left + g.dry * raw.left), ceilingOf(g.wet * wet.right + g.dry * raw.right)};
}

/// mixStep at the smoothed mix mu.
inline StereoSample mixStep(StereoSample wet, StereoSample raw, float mu) {
    MixGains g;
    g.update(mu);
    return mixStep(wet, raw, g);
}
