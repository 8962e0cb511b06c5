#pragma once
#include "plugin/vst2_abi.h"

/// The parameter callbacks. Any thread (the host may call them from its audio thread): no lock,
/// no allocation, no system call.
void setParameter(AEffect* effect, int32_t index, float value);
float getParameter(AEffect* effect, int32_t index);
