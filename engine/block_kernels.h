#pragma once
// The block process kernels, compiled once for SSE2 and once for AVX2; the engine's
// `simdLevel` picks one. Audio thread.

#include <cstdint>

#include "engine/block_process.h"
#include "engine/simd_level.h"

/// processFrames (block_kernel.h) with the kernels of `level`.
void processFramesAt(SimdLevel level, ReverbEngine& engine, const BlockConstants& constants, const float* inL,
                     const float* inR, float* outL, float* outR, int32_t frames, float& blockPeak);

/// One tank sample (tank_kernel.h) with the kernels of `level`.
StereoSample tankStepAt(SimdLevel level, ReverbEngine& engine, const BlockConstants& constants, StereoSample input,
                        float transientGain);
