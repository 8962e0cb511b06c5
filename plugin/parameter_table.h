#pragma once
// The 20 host parameters: how each maps between the host's normalized 0..1 and the engine's
// units, which ones re-run the coefficient update, and how each is named and shown.

#include "engine/reverb_engine.h"

#include <cstdint>

/// Host parameter indices.
enum ParameterIndex : int32_t {
    kParamSpace = 0,
    kParamDecay = 1,
    kParamPredelay = 2,
    kParamBright = 3,
    kParamCharacter = 4,
    kParamDistance = 5,
    kParamThickness = 6,
    kParamDuck = 7,
    kParamWidth = 8,
    kParamMix = 9,
    kParamModel = 10,
    kParamFreeze = 11,
    kParamLockMix = 12,
    kParamPreSync = 13,
    kParamPreEcho = 14,
    kParamErLevel = 15,
    kParamDiffusion = 16,
    kParamPreLowCut = 17,
    kParamPreHighCut = 18,
    kParamModRate = 19,
};
inline constexpr int32_t kParameterCount = 20;

/// How a normalized value v becomes the engine value x (and back).
enum class ParameterMapping : uint8_t {
    Unit,         ///< x = v
    Linear,       ///< x = minimum + factor·v, limited; back (x − minimum) / factor
    Exponential,  ///< x = minimum·factor^v, limited; back ln(x / minimum) / ln(factor)
    Stepped,      ///< x = trunc(factor·v + 0.5), limited to 0..factor; back x / factor, unlimited
    Toggle,       ///< x = v ≥ 0.5; back 1 or 0
};

/// How the host's value text is formed from the engine value.
enum class ParameterDisplay : uint8_t {
    TwoDecimals,       ///< "%.2f" of x
    Percent,           ///< "%.0f%%" of 100·x
    PercentOfRange,    ///< "%.0f%%" of 100·(normalized value limited to 0..1)
    EffectivePredelay, ///< "%.0fms" of the tempo-aware pre-delay
    ModelName,         ///< short space model name
    OnOff,             ///< "ON" / "OFF"
    DivisionName,      ///< tempo division name
    Hertz,             ///< "%.0fHz" of x
    Multiplier,        ///< "%.2fx" of x
};

/// One host parameter. Exactly one of the three field pointers is set.
struct ParameterInfo {
    const char* name;   ///< at most 7 characters
    const char* label;  ///< unit label
    ParameterMapping mapping;
    float minimum;
    float factor;  ///< span, ratio or step count, by mapping
    float maximum;
    bool updatesCoefficients;  ///< a change re-runs the coefficient update on the caller's thread
    ParameterDisplay display;
    Relaxed<float> ReverbEngine::*floatField;
    Relaxed<int32_t> ReverbEngine::*intField;
    Relaxed<bool> ReverbEngine::*flagField;
};

/// The description of parameter `index`; the caller checks 0 <= index < kParameterCount. Any thread.
const ParameterInfo& parameterInfo(int32_t index);

/// True for 0 <= index < kParameterCount (checked as unsigned).
inline bool isParameterIndex(int32_t index) {
    return static_cast<uint32_t>(index) < static_cast<uint32_t>(kParameterCount);
}

/// The host's normalized value of parameter `index`: limited to 0..1 except Model and PreSync;
/// 0 for an unknown index. Any thread, lock-free.
float getParameterNormalized(const ReverbEngine& engine, int32_t index);

/// Stores a host value: limited to 0..1, mapped into engine units, the coefficient update run
/// when the parameter shapes the sound. Mix is held while LockMix is on; switching Freeze on
/// restarts the tail-sleep count. An unknown index or a value that is not finite changes
/// nothing. Any thread (the host may call from its audio thread): no lock, no allocation.
void setParameterNormalized(ReverbEngine& engine, int32_t index, float value);
