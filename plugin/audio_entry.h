#pragma once
#include <cstdint>

#include "plugin/vst2_abi.h"

/// The body of the `processReplacing` callback, inside the shield; the entry around it keeps the
/// block counter. Audio thread: no lock, no allocation, at most one host call.
void processReplacingBody(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);

/// Copies each input channel to its output channel (silence without input); used for bypass
/// and for a block whose processing faulted.
void passThroughCopy(float** inputs, float** outputs, int32_t numInputs, int32_t numOutputs, int32_t frames);
