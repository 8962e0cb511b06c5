// The tank's single-sample entry and the shimmer's grain shifter; the per-sample work itself is
// tank_kernel.h, compiled for both lane widths in block_kernels.cpp.

#include "engine/block_kernels.h"
#include "engine/shimmer.h"

float PitchShifter::process(float x) { return pitchShift(*this, x); }

StereoSample runTank(ReverbEngine& engine, const BlockConstants& constants, StereoSample input, float transientGain) {
    return tankStepAt(engine.simdLevel, engine, constants, input, transientGain);
}
