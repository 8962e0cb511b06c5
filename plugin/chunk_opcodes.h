#pragma once
// effGetChunk and effSetChunk: the instance's state saved as, and restored from, the chunk text.
// Control thread, under controlLock.

#include "plugin/chunk_format.h"
#include "plugin/vst2_abi.h"

struct PluginInstance;

/// The instance's state as the chunk carries it; values read through the guarded getParameter
/// entry. Fields the reader would refuse (an unknown band type) are written as they are processed.
ChunkState captureChunkState(AEffect* effect, const PluginInstance& instance);

/// effGetChunk: rebuilds `chunkText`, stores its address into the pointer `ptr` points to and
/// returns its length; 0 without an instance or with a null `ptr`.
VstIntPtr getChunkOpcode(AEffect* effect, PluginInstance* instance, void* ptr);

/// effSetChunk: parses `length` bytes at `ptr` and applies them; 1 when applied, 0 when rejected
/// (then nothing has changed).
VstIntPtr setChunkOpcode(AEffect* effect, PluginInstance* instance, const void* ptr, VstIntPtr length);
