#pragma once
#include "plugin/vst2_abi.h"

constexpr int32_t kNumParams = 20;
constexpr int32_t kNumInputs = 2;
constexpr int32_t kNumOutputs = 2;
constexpr int32_t kUniqueId = ('N' << 24) | ('V' << 16) | ('E' << 8) | 'R';
constexpr int32_t kEffectVersion = 3500;

/// Allocates a zero-filled descriptor and its instance, filled as the host expects.
AEffect* createPlugin(audioMasterCallback hostCallback);
