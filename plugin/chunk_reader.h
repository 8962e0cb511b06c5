#pragma once
// Reading a saved state: recognises the form, reads and checks every field. Pure: no instance,
// no engine, so that nothing is written before the whole chunk is known to be good.

#include <cstddef>
#include <cstdint>

#include "plugin/chunk_format.h"

/// Parses `length` bytes at `data` into `state`. False when the chunk is rejected: an empty or
/// over-long chunk (more than 65536 bytes, which is not read at all), an unknown form, or any
/// field missing, malformed or out of range. `state` is meaningful only on success. Any thread.
bool parseChunk(const uint8_t* data, size_t length, ChunkState& state);
