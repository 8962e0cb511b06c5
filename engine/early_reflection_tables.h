#pragma once
// Early-reflection layouts: tap times per pattern and the per-tap pan, darkness and gain.

#include <array>

#include "engine/reverb_engine.h"

inline constexpr int kEarlyPatternCount = 7;

using EarlyTapTimes = std::array<std::array<float, kEarlyTapCount>, kEarlyPatternCount>;

/// Tap times in ms of taps with a non-negative pan (right taps), by pattern.
inline constexpr EarlyTapTimes kEarlyTapMsA = {{
    {4.6f, 8.3f, 12.9f, 18.4f, 24.7f, 31.1f, 37.9f, 44.3f},
    {2.1f, 3.6f, 5.8f, 8.5f, 11.6f, 14.9f, 18.1f, 21.2f},
    {2.9f, 4.9f, 7.6f, 11.1f, 14.8f, 18.7f, 22.4f, 26.1f},
    {9.4f, 16.1f, 24.3f, 32.8f, 41.9f, 51.7f, 61.9f, 72.7f},
    {16.3f, 26.1f, 36.9f, 48.3f, 60.1f, 72.9f, 85.1f, 96.7f},
    {13.4f, 24.9f, 38.7f, 53.9f, 70.3f, 88.1f, 106.1f, 124.3f},
    {22.9f, 39.1f, 57.3f, 76.9f, 97.1f, 118.7f, 140.3f, 162.1f},
}};

/// Tap times in ms of taps with a negative pan (left taps), by pattern.
inline constexpr EarlyTapTimes kEarlyTapMsB = {{
    {3.8f, 7.1f, 11.3f, 16.7f, 22.9f, 29.3f, 35.7f, 41.9f},
    {1.6f, 2.9f, 4.7f, 7.3f, 10.1f, 13.4f, 16.8f, 19.7f},
    {2.4f, 4.1f, 6.7f, 9.8f, 13.5f, 17.2f, 20.9f, 24.3f},
    {7.9f, 14.3f, 21.7f, 29.9f, 38.3f, 47.9f, 57.7f, 68.3f},
    {14.1f, 23.3f, 33.7f, 44.9f, 56.3f, 68.7f, 80.9f, 92.3f},
    {11.2f, 21.7f, 34.9f, 49.3f, 65.1f, 82.7f, 100.3f, 118.7f},
    {19.7f, 35.3f, 52.9f, 71.7f, 91.3f, 112.1f, 133.7f, 154.3f},
}};

/// Stereo position of each tap, -1 left .. +1 right.
inline constexpr std::array<float, kEarlyTapCount> kEarlyTapPan = {
    -0.78f, 0.76f, -0.58f, 0.56f, -0.44f, 0.42f, -0.14f, 0.16f};

/// Share of the low-passed signal in each tap (later taps are darker).
inline constexpr std::array<float, kEarlyTapCount> kEarlyTapDarkness = {
    0.04f, 0.08f, 0.14f, 0.22f, 0.32f, 0.42f, 0.52f, 0.64f};

/// Level of each tap; negative taps reflect with inverted sign.
inline constexpr std::array<float, kEarlyTapCount> kEarlyTapGain = {
    0.46f, 0.41f, -0.35f, 0.30f, -0.25f, -0.21f, 0.17f, -0.14f};
