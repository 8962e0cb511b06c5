// The two builds of the block process kernels. The AVX2 build is flattened into its entry
// points so that everything it calls is compiled for AVX2 inside them and nowhere else: no
// AVX2 code can be reached on a CPU without it.

#include "engine/block_kernels.h"

#include "engine/block_kernel.h"
#include "engine/simd8.h"
#include "engine/tank_kernel.h"

namespace {

__attribute__((flatten)) void processFramesSse2(ReverbEngine& engine, const BlockConstants& c, const float* inL,
                                                const float* inR, float* outL, float* outR, int32_t frames, float& peak) {
    processFrames<simd::Float4>(engine, c, inL, inR, outL, outR, frames, peak);
}

__attribute__((target("avx2"), flatten)) void processFramesAvx2(ReverbEngine& engine, const BlockConstants& c,
                                                                const float* inL, const float* inR, float* outL,
                                                                float* outR, int32_t frames, float& peak) {
    processFrames<simd::Float8>(engine, c, inL, inR, outL, outR, frames, peak);
}

__attribute__((flatten)) StereoSample tankStepSse2(ReverbEngine& engine, const BlockConstants& c, StereoSample input,
                                                   float transientGain) {
    const TankView view(engine.tankLines);
    return tankStep<simd::Float4>(engine, c, view, input, transientGain);
}

__attribute__((target("avx2"), flatten)) StereoSample tankStepAvx2(ReverbEngine& engine, const BlockConstants& c,
                                                                   StereoSample input, float transientGain) {
    const TankView view(engine.tankLines);
    return tankStep<simd::Float8>(engine, c, view, input, transientGain);
}

}  // namespace

void processFramesAt(SimdLevel level, ReverbEngine& engine, const BlockConstants& constants, const float* inL,
                     const float* inR, float* outL, float* outR, int32_t frames, float& blockPeak) {
    if (level == SimdLevel::Avx2) {
        processFramesAvx2(engine, constants, inL, inR, outL, outR, frames, blockPeak);
    } else {
        processFramesSse2(engine, constants, inL, inR, outL, outR, frames, blockPeak);
    }
}

StereoSample tankStepAt(SimdLevel level, ReverbEngine& engine, const BlockConstants& constants, StereoSample input,
                        float transientGain) {
    return level == SimdLevel::Avx2 ? tankStepAvx2(engine, constants, input, transientGain)
                                    : tankStepSse2(engine, constants, input, transientGain);
}
