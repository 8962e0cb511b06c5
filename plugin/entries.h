#pragma once
#include "plugin/vst2_abi.h"

// The callbacks stored in the descriptor, each running its body inside the host shield.
VstIntPtr dispatcherEntry(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt);
void setParameterEntry(AEffect* effect, int32_t index, float value);
float getParameterEntry(AEffect* effect, int32_t index);
void processReplacingEntry(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
