#pragma once
#include <cstdint>

constexpr float kMinSampleRate = 8000.0f;
constexpr float kMaxSampleRate = 384000.0f;
/// How long a rate change waits for running blocks before it is postponed.
constexpr uint64_t kSampleRateWaitMs = 249;

/// The rates the engine can be prepared for (NaN is refused too).
inline bool isSupportedSampleRate(float rate) { return rate >= kMinSampleRate && rate <= kMaxSampleRate; }
