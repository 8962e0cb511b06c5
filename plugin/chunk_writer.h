#pragma once
// Writing the saved state as the current chunk text ("NIMBRAVERB_V2:+" form).

#include <string>

#include "plugin/chunk_format.h"

/// The chunk text of `state`: its program, twenty values and equalizer block, reals as the
/// single-precision value widened to double in the general style with 9 significant digits
/// (the C "%.9g" conversion in the classic locale), no line break and no terminating zero.
/// `state` must hold twenty values and an equalizer block. Any thread.
std::string formatChunkText(const ChunkState& state);
