// Dynamics and output: the detector that ducks the reverb and softens transients, the output
// diffusers and stereo image, the wet and early levels, post EQ, width, the equal-power mix and
// the soft output ceiling.

#include <algorithm>
#include <cmath>

#include "engine/block_process.h"
#include "engine/primitives.h"

namespace {

constexpr float kCeiling = 0.88f;

// Envelope with separate attack (rising) and release coefficients.
void followAttackRelease(float& envelope, float x, float attack, float release) {
    followEnvelope(envelope, x, envelope < x ? attack : release);
}

}  // namespace

DetectorGains runDetector(ReverbEngine& engine, const BlockConstants& c, StereoSample raw) {
    const float m = (raw.left + raw.right) / 2.0f;
    engine.detectorHighPass = m - engine.detectorPreviousInput + c.detectorHighPassPole * engine.detectorHighPass;
    engine.detectorPreviousInput = m;
    onePoleLowPass(engine.detectorLowPass, engine.detectorHighPass, c.detectorLowPass);
    const float level = 0.65f * (std::fabs(raw.left) + std::fabs(raw.right)) / 2.0f + 0.35f * std::fabs(engine.detectorLowPass);

    followAttackRelease(engine.fastEnvelope, level, c.fastAttack, c.fastRelease);
    followAttackRelease(engine.slowEnvelope, level, c.slowAttack, c.slowRelease);
    const float transient = std::max(0.0f, engine.fastEnvelope - 1.15f * engine.slowEnvelope);
    followAttackRelease(engine.transientEnvelope, transient, c.transientAttack, c.transientRelease);

    DetectorGains gains;
    gains.transientGain = std::clamp(1.0f / (engine.transientEnvelope * c.transientDepth * 1.45f + 1.0f), 0.68f, 1.0f);

    // Loud passages release more slowly.
    const float loudness = std::clamp(2.5f * engine.slowEnvelope, 0.0f, 1.0f);
    const float release = c.release145ms + (c.release245ms - c.release145ms) * loudness;
    followEnvelope(engine.duckEnvelope, level, level > engine.duckEnvelope ? c.attack5ms : release);
    gains.duckGain = c.freeze ? 1.0f : std::clamp(1.0f / (engine.duckEnvelope * c.duck * 3.1f + 1.0f), 0.12f, 1.0f);
    gains.erDuck = 1.0f - 0.35f * (1.0f - gains.duckGain);
    return gains;
}

StereoSample shapeWet(ReverbEngine& engine, const BlockConstants& c, StereoSample tank, StereoSample early,
                      const DetectorGains& gains, const float* allpassReads) {
    auto& ap = engine.allpasses;
    const float l = ap[13].commit(ap[12].commit(tank.left, allpassReads[12]), allpassReads[13]);
    const float r = ap[15].commit(ap[14].commit(tank.right, allpassReads[14]), allpassReads[15]);
    float left = l + 0.13f * r;
    float right = r + 0.13f * l;
    if (c.vintageOn) {
        const float lowLeft = onePoleLowPass(engine.vintageLowPassState[0], left, c.vintageLowPass);
        const float lowRight = onePoleLowPass(engine.vintageLowPassState[1], right, c.vintageLowPass);
        left = 0.7f * lowLeft + 0.3f * left;
        right = 0.7f * lowRight + 0.3f * right;
    }
    const float distance = engine.smoothedDistance;
    const float wet = (0.55f * distance + 0.45f) * c.modelTankGain * c.outputGainComp * gains.duckGain;
    const float er = (1.0f - 0.65f * distance) * c.modelErGain * c.erLevel * gains.erDuck;
    StereoSample out{wet * left + er * early.left, wet * right + er * early.right};

    for (int32_t n = 0; n < c.eqSlotCount; ++n) {
        Biquad& filter = engine.eqFilters[static_cast<size_t>(c.eqSlots[static_cast<size_t>(n)])];
        out.left = static_cast<float>(filter.stepLeft(sanitize(out.left)));
        out.right = static_cast<float>(filter.stepRight(sanitize(out.right)));
    }
    return out;
}

StereoSample applyWidth(ReverbEngine& engine, const BlockConstants& c, StereoSample wet) {
    const float w = c.width <= 1e-4f ? 0.0f : engine.smoothedWidth;
    const float mid = (wet.left + wet.right) / 2.0f;
    const float side = (wet.right - wet.left) / 2.0f;
    const float sideLow = onePoleLowPass(engine.sideLowState, side, c.sideLowPass);
    const float sideHigh = side - sideLow;
    if (w <= 1.0f) {
        // Narrowing also tucks the lowest side content in a little.
        const float s = w * (0.82f * sideLow + sideHigh);
        return {mid - s, mid + s};
    }
    const float e = w - 1.0f;
    const float h = 0.24f * e + 1.0f;
    const float n = std::sqrt((h * h + 1.0f) / 2.0f);
    const float s = (0.14f * e + 0.82f) * sideLow + h * sideHigh;
    return {(mid - s) / n, (mid + s) / n};
}

float outputCeiling(float x) {
    const float o = sanitize(x);
    const float magnitude = std::fabs(o);
    if (magnitude <= kCeiling) return o;
    const float limited = kCeiling + 0.115f * softClip((magnitude - kCeiling) * 8.69f);
    return o < 0.0f ? -limited : limited;
}

StereoSample mixAndLimit(const ReverbEngine& engine, StereoSample wet, StereoSample raw) {
    const float mu = engine.smoothedMix;
    float wetGain;
    float dryGain;
    if (mu <= 1e-5f) {
        wetGain = 0.0f;
        dryGain = 1.0f;
    } else if (mu >= 0.99999f) {
        wetGain = 1.0f;
        dryGain = 0.0f;
    } else {
        const float theta = std::clamp(mu, 0.0f, 1.0f) * kPi / 2.0f;
        wetGain = fastSin(theta);
        dryGain = fastSin(kHalfPi - theta);
    }
    return {outputCeiling(wetGain * wet.left + dryGain * raw.left), outputCeiling(wetGain * wet.right + dryGain * raw.right)};
}
