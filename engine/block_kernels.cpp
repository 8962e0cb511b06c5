// The three builds of the block process kernels. The AVX2 and AVX-512 builds are flattened
// into their entry points so that everything they call is compiled for their instruction set
// inside them and nowhere else: no such code can be reached on a CPU without it. The AVX-512
// build runs the tank's 16 lines as one vector and everything else as the AVX2 build does.

#include "engine/block_kernels.h"

#include "engine/block_kernel.h"
#include "engine/simd16.h"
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

__attribute__((target("avx2,avx512f,avx512dq,avx512vl,avx512bw"), flatten)) void processFramesAvx512(
    ReverbEngine& engine, const BlockConstants& c, const float* inL, const float* inR, float* outL, float* outR,
    int32_t frames, float& peak) {
    processFrames<simd::Float8, simd::Float16>(engine, c, inL, inR, outL, outR, frames, peak);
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

__attribute__((target("avx2,avx512f,avx512dq,avx512vl,avx512bw"), flatten)) StereoSample tankStepAvx512(
    ReverbEngine& engine, const BlockConstants& c, StereoSample input, float transientGain) {
    const TankView view(engine.tankLines);
    return tankStep<simd::Float16>(engine, c, view, input, transientGain);
}

}  // namespace

void processFramesAt(SimdLevel level, ReverbEngine& engine, const BlockConstants& constants, const float* inL,
                     const float* inR, float* outL, float* outR, int32_t frames, float& blockPeak) {
    if (level == SimdLevel::Avx512) {
        processFramesAvx512(engine, constants, inL, inR, outL, outR, frames, blockPeak);
    } else if (level == SimdLevel::Avx2) {
        processFramesAvx2(engine, constants, inL, inR, outL, outR, frames, blockPeak);
    } else {
        processFramesSse2(engine, constants, inL, inR, outL, outR, frames, blockPeak);
    }
}

StereoSample tankStepAt(SimdLevel level, ReverbEngine& engine, const BlockConstants& constants, StereoSample input,
                        float transientGain) {
    switch (level) {
        case SimdLevel::Avx512: return tankStepAvx512(engine, constants, input, transientGain);
        case SimdLevel::Avx2: return tankStepAvx2(engine, constants, input, transientGain);
        case SimdLevel::Sse2: break;
    }
    return tankStepSse2(engine, constants, input, transientGain);
}
