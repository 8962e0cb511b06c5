#pragma once
// The texts the host shows for a parameter: name, unit label and value text. Each is copied
// into the host's buffer as at most 7 characters and a terminating zero byte.

#include "engine/reverb_engine.h"

#include <cstdint>

/// Room the host gives a parameter text: 7 characters and the zero byte.
inline constexpr int kParameterTextCapacity = 8;

/// Parameter name ("Space", "Decay", ...); empty for an unknown index. False (nothing
/// written) when `out` is null. Control thread.
bool getParameterName(int32_t index, const ReverbEngine& engine, char* out);

/// Unit label ("%", "ms", "Hz", "x" or empty); empty for an unknown index. False when `out`
/// is null. Control thread.
bool getParameterLabel(int32_t index, const ReverbEngine& engine, char* out);

/// Value text of the stored value ("0.45", "35%", "20ms", "Hall", "ON", "1/8", "110Hz",
/// "1.00x"); "0.0" for an unknown index. Locale-independent. False when `out` is null.
/// Control thread.
bool getParameterDisplay(int32_t index, const ReverbEngine& engine, char* out);
