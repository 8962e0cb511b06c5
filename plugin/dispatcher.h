#pragma once
#include "plugin/vst2_abi.h"

/// The dispatcher body: routes one host opcode. Control thread.
VstIntPtr dispatch(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt);
