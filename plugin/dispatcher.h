#pragma once
#include "plugin/vst2_abi.h"

/// The dispatcher body: routes one host opcode. Opcodes that reach the instance run under its
/// controlLock, inside the host shield (the lock is taken outside the guard, so that a caught
/// fault never leaves it held). Control thread.
VstIntPtr dispatch(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt);
