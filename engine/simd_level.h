#pragma once
// Which lane width the block process runs with: SSE2 everywhere, AVX2 (without FMA) where the
// CPU has it. Both compute the same samples; the wider one takes fewer instructions.

#include <cstdint>

/// Instruction set of the block process kernels.
enum class SimdLevel : int32_t { Sse2, Avx2 };

/// The widest level this CPU runs. Any thread; asks the CPU (a cached answer) on every call.
SimdLevel detectSimdLevel();
