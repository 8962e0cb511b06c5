#pragma once
// Which lane width the block process runs with: SSE2 everywhere, AVX2 (without FMA) where the
// CPU has it, AVX-512 for the tank where it has F, DQ, VL and BW. All compute the same
// samples; the wider ones take fewer instructions.

#include <cstdint>

/// Instruction set of the block process kernels, narrowest first.
enum class SimdLevel : int32_t { Sse2, Avx2, Avx512 };

/// The widest level this CPU runs. Any thread; asks the CPU (a cached answer) on every call.
SimdLevel detectSimdLevel();

/// The level named by `name` ("sse2", "avx2", "avx512"), lowered to `widest` when the CPU lacks it;
/// `widest` for a null, empty or unknown name.
SimdLevel simdLevelNamed(const char* name, SimdLevel widest);

/// The level engines start with: the environment variable NIMBRA_SIMD, read once when the
/// library loads, through simdLevelNamed. For benchmarks and tests; the widest by default.
SimdLevel defaultSimdLevel();

/// "sse2", "avx2" or "avx512".
const char* simdLevelName(SimdLevel level);
