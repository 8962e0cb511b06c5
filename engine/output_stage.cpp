// Single-sample entries of the dynamics and output stages; the block process runs the same
// steps (output_steps.h) with their state held for the whole block.

#include "engine/block_process.h"
#include "engine/output_steps.h"
#include "engine/stereo_lanes.h"

// Runs the dynamics and output stages for one sample, taking their state from the engine and
// writing it back within the call. The gains runDetector returns are an input of shapeWet, while
// applyWidth and mixAndLimit each take a wet sample. Each runDetector call advances the envelopes
// by one sample.
DetectorGains runDetector(ReverbEngine& engine, const BlockConstants& constants, StereoSample raw) {
    DetectorState state = DetectorState::of(engine);
    const DetectorGains gains = detectorStep(state, constants, raw);
    state.storeTo(engine);
    return gains;
}

StereoSample shapeWet(ReverbEngine& engine, const BlockConstants& constants, StereoSample tank, StereoSample early,
                      const DetectorGains& gains, const float* allpassReads) {
    auto& ap = engine.allpasses;
    // Left passes allpass 12 then 13, right 14 then 15; allpassReads is indexed by allpass number.
    const float l = ap[13].commit(ap[12].commit(tank.left, allpassReads[12]), allpassReads[13]);
    const float r = ap[15].commit(ap[14].commit(tank.right, allpassReads[14]), allpassReads[15]);
    StereoSample out = wetLevels(engine, constants, {l, r}, early, gains.duckGain, gains.erDuck, engine.smoothedDistance);
    for (int32_t n = 0; n < constants.eqSlotCount; ++n) {
        // The filter is found through eqSlots[n], but its coefficients sit at n itself.
        Biquad& filter = engine.eqFilters[static_cast<size_t>(constants.eqSlots[static_cast<size_t>(n)])];
        StereoBiquadState state = StereoBiquadState::of(filter);
        out = stereoOf(stereoBiquadStep(constants.eqCoefficients[static_cast<size_t>(n)], state, stereoLanes(out)));
        state.storeTo(filter);
    }
    return out;
}

StereoSample applyWidth(ReverbEngine& engine, const BlockConstants& constants, StereoSample wet) {
    // Starts with w = -1, so its gains are recomputed whenever the width exceeds 1.
    WideningGains widening;
    return widthStep(engine.sideLowState, widening, constants, wet, engine.smoothedWidth);
}

float outputCeiling(float x) { return ceilingOf(x); }

StereoSample mixAndLimit(const ReverbEngine& engine, StereoSample wet, StereoSample raw) {
    return mixStep(wet, raw, engine.smoothedMix);
}
